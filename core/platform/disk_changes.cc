/*
 * Keeps one process-wide record of temporary files, and of one path to delete, behind a single
 * mutex. A DiskChange holds that mutex for its lifetime, so Made and Gone edit the list without
 * locking again. UndoForInterruption takes the same mutex and never releases it.
 */
#include "core/platform/disk_changes.h"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "core/platform/files.h"

namespace album {
namespace {

struct Record {
  std::mutex turn;
  std::vector<FileAt> temporaries;
  std::optional<std::string> deleted_at_any_end;
};

// Never destroyed: a signal may come while the process exits.
Record& TheRecord() {
  static Record* const record = new Record;
  return *record;
}

}  // namespace

DiskChange::DiskChange() : turn_(TheRecord().turn) {}

void DiskChange::Made(const FileAt& temporary) {
  TheRecord().temporaries.push_back(temporary);
}

void DiskChange::Gone(const FileAt& temporary) {
  std::vector<FileAt>& temporaries = TheRecord().temporaries;
  // Equality covers the folder pointer, the name and any pin, so Gone needs the same FileAt that
  // Made got; one not found changes nothing.
  const auto found = std::find(temporaries.begin(), temporaries.end(), temporary);
  if (found != temporaries.end()) temporaries.erase(found);
}

DeletedAtAnyEnd::DeletedAtAnyEnd(std::string path, bool (*endingAlready)()) {
  const DiskChange change;
  if (endingAlready()) return;
  TheRecord().deleted_at_any_end = std::move(path);
  recorded_ = true;
}

DeletedAtAnyEnd::~DeletedAtAnyEnd() {
  if (!recorded_) return;
  const DiskChange change;
  Record& record = TheRecord();
  // DeleteFile takes no DiskChange of its own, which matters here: the mutex is not recursive.
  if (record.deleted_at_any_end) DeleteFile(*record.deleted_at_any_end);
  record.deleted_at_any_end.reset();
}

void UndoForInterruption() {
  Record& record = TheRecord();
  // Held until the process ends.
  record.turn.lock();
  for (const FileAt& temporary : record.temporaries) {
    (void)unlinkat(temporary.folder(), temporary.c_name(), 0);
  }
  if (record.deleted_at_any_end) DeleteFile(*record.deleted_at_any_end);
}

}  // namespace album

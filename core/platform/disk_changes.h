// The changes a run makes on disk, kept so that a run ended by a signal
// undoes what it had under way: the temporary files it made and has not yet
// renamed over their targets or removed, and the file it deletes however it
// ends (its configuration). Each change is made and recorded under one lock,
// so the record always matches the disk; the undo takes that lock for good,
// so no change follows it.
#pragma once

#include <mutex>
#include <string>

#include "core/platform/file_at.h"

namespace album {

// One change to the disk and its record, made while no undo runs: hold it
// around the system call that makes, renames or removes a temporary file,
// makes a folder or deletes a file. Once the run is being undone, making
// one waits for ever: the process ends first.
class DiskChange {
 public:
  DiskChange();
  DiskChange(const DiskChange&) = delete;
  DiskChange& operator=(const DiskChange&) = delete;

  // The temporary file `temporary` stands on disk from now on. Throws
  // std::bad_alloc when it cannot be recorded: the caller removes it then.
  void Made(const FileAt& temporary);
  // It stands no more: renamed over its target, or removed.
  void Gone(const FileAt& temporary);

 private:
  std::unique_lock<std::mutex> turn_;
};

// The file a run deletes however it ends: deleted (DeleteFile) when the
// object goes, and by the undo should the run be interrupted before. One at
// a time.
class DeletedAtAnyEnd {
 public:
  // Records `path`, unless `endingAlready()`, asked within the same change,
  // says that the run is being ended already: then nothing is recorded, and
  // nothing deleted.
  DeletedAtAnyEnd(std::string path, bool (*endingAlready)());
  ~DeletedAtAnyEnd();
  DeletedAtAnyEnd(const DeletedAtAnyEnd&) = delete;
  DeletedAtAnyEnd& operator=(const DeletedAtAnyEnd&) = delete;

  bool recorded() const { return recorded_; }

 private:
  bool recorded_ = false;
};

// What a run ended by a signal does first: waits for the change under way,
// removes every temporary file recorded, deletes the DeletedAtAnyEnd file,
// and keeps every later change from being made. Called once, by the thread
// that then ends the process.
void UndoForInterruption();

}  // namespace album

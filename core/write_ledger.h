// What a generator tells the entry point about the files it went to write:
// whether the system refused any of them.
#pragma once

#include "core/platform/write_status.h"

namespace album {

// Collects the outcome of every file, folder, tile, image and page a run
// went to write. Used on one thread.
class WriteLedger {
 public:
  void Record(WriteStatus status) {
    if (IsFailure(status)) whole_ = false;
  }

  // True while nothing the run went to write was refused.
  bool whole() const { return whole_; }

 private:
  bool whole_ = true;
};

}  // namespace album

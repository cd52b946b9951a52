// How an operation of the image library is run: started only where the
// process has room for it, its errors turned into ours, and a failure told
// apart as the system's refusal (a shortage, which the same work alone may
// not meet) or the file's own (a picture its decoder will not read). Only
// what the system counts decides, never a library's wording: a decoder's
// own size rule reads "memory allocation error" too. For the image layer's
// own files only.
#pragma once

#include <cstdint>
#include <new>
#include <vips/vips8>

#include "core/platform/imaging.h"
#include "core/platform/imaging_library.h"

namespace album {

// What an image operation needs of the process beside the memory its caller
// admitted it with: the threads it may start and the descriptors it may
// open, and, where no caller admitted it, the address space it must find
// free before it starts.
struct OperationNeeds {
  int threads = 0;
  int descriptors = 0;
  std::int64_t address_space = 0;
};

// Throws ImagingError, a shortage, when the process has not the address
// space that `needs` asks for now: the library aborts the process when a
// small allocation of its own is refused, so it is not started that near
// the limit.
void CheckRoomFor(const OperationNeeds& needs);

// What became of an operation that failed with the library's error: a
// shortage when fewer threads, stacks or descriptors are left than it
// needs; otherwise the file is left out.
WriteStatus StatusOfFailure(const OperationNeeds& needs);

// Runs `operation` with the library up, as the header says.
template <typename Operation>
auto Guarded(const OperationNeeds& needs, Operation&& operation) {
  StartImagingLibrary();
  CheckRoomFor(needs);
  try {
    return operation();
  } catch (const vips::VError& error) {
    vips_error_clear();
    throw ImagingError(error.what(), StatusOfFailure(needs));
  } catch (const std::bad_alloc&) {
    throw ImagingError("out of memory", WriteStatus::kShortOfResources);
  }
}

}  // namespace album

// Bringing the imaging library up: once per process, before any image work.
#pragma once

namespace album {

// Idempotent; the library stays up until the process exits (it cannot be
// started again after a shutdown). Failure is not reported here: every image
// operation then simply writes no file.
void StartImagingLibrary();

// Frees what the library keeps for the calling thread; a thread of our own
// that used it calls this before it ends.
void EndImagingOnThisThread();

}  // namespace album

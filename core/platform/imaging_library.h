// Bringing the imaging library up: once per process, before any image work.
#pragma once

#include "core/platform/render_footprint.h"

namespace album {

// Idempotent; the library stays up until the process exits (it cannot be
// started again after a shutdown). Failure is not reported here: every image
// operation then simply writes no file.
void StartImagingLibrary();

// What the process held (its address space, its own memory) once the
// library was up, before any image work: the mark from which the photo
// pass measures the room its renders find. Taken there because it is the
// same on every run and every processor count, where the threads that image
// work starts, and the stacks they leave behind, vary from run to run.
Footprint HoldingWhenImagingStarted();

// Frees what the library keeps for the calling thread; a thread of our own
// that used it calls this before it ends.
void EndImagingOnThisThread();

}  // namespace album

#include "core/platform/imaging_library.h"

namespace album {

// Placeholder until the imaging layer lands.
void StartImagingLibrary() {}

}  // namespace album

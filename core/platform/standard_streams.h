// Silencing the process: the programs print nothing, ever.
#pragma once

namespace album {

// Points standard output and standard error at /dev/null for the rest of
// the process. Silencing each library's logging is not enough: some write to
// the descriptors directly (an image decoder's complaints about a damaged
// file, the C++ runtime's message when it terminates the process).
void SilenceStandardStreams();

}  // namespace album

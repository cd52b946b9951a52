// The shipped example configuration (examples/album.xml) made runnable: the
// sample maker's pictures beside a copy of it, and the albums the five
// programs make of it.
#pragma once

#include <string>

#include "tests/support/album_run.h"

namespace album::test {

// Path of the example configuration in the source tree.
std::string ExampleConfigPath();

// Makes the pictures the example names in the images folder of `run` (the
// sample maker leaves a copy of the example as its configuration too).
// False when the sample maker fails.
bool MakeExampleCollection(const AlbumRun& run);

// Runs the program of `run` on the example, asking for thumbnails; the exit
// code.
int RunExample(const AlbumRun& run);

}  // namespace album::test

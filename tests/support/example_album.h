// The shipped example configuration (examples/album.xml) made runnable: the
// sample maker's pictures beside a copy of it, and the albums the five
// programs make of it.
#pragma once

#include <string>

#include "tests/support/album_run.h"

namespace album::test {

// Path of the example configuration in the source tree.
std::string ExampleConfigPath();

// Makes the pictures the example names in <folder>/images, where runs whose
// configuration stands in `folder` find them; the sample maker leaves a copy
// of the example as <folder>/config.xml too. The programs only read the
// pictures, so one collection serves every run. False when the sample
// maker fails.
bool MakeExampleCollection(const std::string& folder);

// Runs the program of `run` on the example, asking for thumbnails; the exit
// code.
int RunExample(const AlbumRun& run);

}  // namespace album::test

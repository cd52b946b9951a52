// The photos the tests share: camera-sized, turned, damaged and HEIF photos
// that the build makes once per build folder, with libvips's own encoders
// (the test_photos target, make_test_photos.cc), so that no test needs a
// collection of real photos. Every picture is the same scene, gradients
// across and down with soft diagonal stripes, so that any turn, mirror or
// shift shows. A test names a photo by its constant (test_photo_names.h)
// and reads it where it lies, or copies it where a run's user must reach it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_photo_names.h"
#include "tests/support/test_support.h"

namespace album::test {

// The folder that holds the photos.
std::string TestPhotoFolder();
// The path of a photo of the set; a failure of the calling test when it is
// not there (the build makes them all).
std::string TestPhotoPath(std::string_view name);
// Photos of the set for a collection, each titled by its name, by their
// paths where they lie.
std::vector<TestPhoto> TestPhotos(const std::vector<std::string>& names);
// The same photos copied into `folder`, by their names there: for runs whose
// user may not reach the build folder.
std::vector<TestPhoto> CopyTestPhotos(const std::vector<std::string>& names,
                                      const std::string& folder);

}  // namespace album::test

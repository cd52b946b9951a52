/*
 * Turns photo names into paths for tests, in the build's folder or as copies in a folder of the
 * caller's. Both ways pass through TestPhotoPath, so an absent photo fails the calling test there.
 */
#include "tests/support/test_photos.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/test_photo_set.h"

namespace album::test {

namespace fs = std::filesystem;

std::string TestPhotoFolder() {
  return ALBUM_TEST_PHOTO_DIR;
}

std::string TestPhotoPath(std::string_view name) {
  const fs::path folder = TestPhotoFolder();
  const fs::path path = folder / name;
  // The marker is written after the photos, so without it a photo that exists may still be half
  // written.
  if (!fs::exists(folder / kTestPhotoSetMade) || !fs::exists(path)) {
    ADD_FAILURE() << "no test photo " << path
                  << ": the build makes them (cmake --build <build folder> --target test_photos)";
  }
  return path.string();
}

std::vector<TestPhoto> TestPhotos(const std::vector<std::string>& names) {
  std::vector<TestPhoto> photos;
  for (const std::string& name : names) photos.push_back({name, TestPhotoPath(name)});
  return photos;
}

std::vector<TestPhoto> CopyTestPhotos(const std::vector<std::string>& names,
                                      const std::string& folder) {
  std::vector<TestPhoto> photos;
  for (const std::string& name : names) {
    // Photos already in the folder are kept, so repeated names do no harm.
    fs::copy_file(TestPhotoPath(name), fs::path(folder) / name, fs::copy_options::skip_existing);
    photos.push_back({name, name});
  }
  return photos;
}

}  // namespace album::test

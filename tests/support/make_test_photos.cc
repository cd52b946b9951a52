// Makes the photos the tests share into the folder it is given: the build
// runs it once per build folder.
//   make_test_photos FOLDER
// It also decodes a picture for the check of its damaged photos
// (unwritten_pixels.h): make_test_photos --pixel-hash FILE.
#include <exception>
#include <iostream>
#include <string_view>

#include "tests/support/test_photo_set.h"
#include "tests/support/unwritten_pixels.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == album::test::kPixelHashOption) {
    return album::test::PrintPixelHash(argv[2]);
  }
  if (argc != 2) {
    std::cerr << "usage: make_test_photos FOLDER\n";
    return 2;
  }
  try {
    album::test::MakeTestPhotoSet(argv[1]);
  } catch (const std::exception& error) {
    std::cerr << "make_test_photos: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

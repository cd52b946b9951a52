// What a HEIF file as libvips writes it holds of its picture: the boxes of
// the ISO base media file format read just far enough to find the picture's
// decoder configuration, its size and its coded bytes in the file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace album::test {

// The primary picture of a HEIF file of one HEVC picture.
struct HeifPicture {
  // The decoder configuration: the payload of its hvcC box.
  std::string configuration;
  int width = 0;
  int height = 0;
  // Where its coded bytes lie in the file: one run of bytes.
  std::size_t offset = 0;
  std::size_t length = 0;
};

// Throws when `file` is not a HEIF file whose primary picture is one HEVC
// picture with its size, stored in one run of the file's bytes.
HeifPicture ReadHeifPicture(std::string_view file);

}  // namespace album::test

// How a TIFF file stores the picture the image library reads from it (its
// first page): in strips of rows or in tiles, and how big each is, which
// decides how much of the picture its decoder holds at once. For the image
// layer's own files only.
#pragma once

#include <cstdint>
#include <optional>

namespace album {

struct TiffLayout {
  bool tiled = false;
  int block_width = 0;  // a tile's width, or the picture's for a strip
  int block_rows = 0;   // rows of a strip or a tile
  // A strip or a tile as decoded, and the largest one stored in the file.
  std::int64_t block_bytes = 0;
  std::int64_t largest_stored_block = 0;
  // The image library reads the strips row by row (strips of over 128
  // rows, of pixels stored together and not as YCbCr), a row this size.
  bool read_by_rows = false;
  std::int64_t row_bytes = 0;
};

// The layout of the first page of the TIFF file open at `fd` (its position
// is left as it was); none when libtiff cannot read its first directory.
std::optional<TiffLayout> ReadTiffLayout(int fd);

}  // namespace album

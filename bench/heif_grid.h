// HEIF files stored as phones store theirs: the picture cut into a grid of
// HEVC tiles, each coded on its own, which the decoder puts back together.
// The image library writes a HEIF picture whole only, so the tiles are
// coded by it one by one and the file's boxes are written here.
#pragma once

#include <string>
#include <vips/vips8>

namespace album::bench {

// Writes `picture` (8-bit RGB) at `path` as a grid of `tile` x `tile` HEVC
// tiles, the right and bottom ones cut by the grid's size.
void WriteHeifGrid(const vips::VImage& picture, const std::string& path, int tile);

}  // namespace album::bench

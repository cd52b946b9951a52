// A HEIF picture stored as a grid of tiles, as phones store their photos:
// each tile an HEVC picture of its own, which libheif decodes on threads of
// its own and puts together. libvips writes a HEIF file of one picture only,
// so the tiles are its files, and the grid around them is written here.
#pragma once

#include <string>
#include <vector>

namespace album::test {

// The grid of `tiles` (the bytes of HEIF files of one HEVC picture each, as
// libvips writes them, all of one size, row by row, `columns` to a row),
// shown as a picture of `width` x `height` cut from its top-left corner: a
// HEIF file's bytes. Throws when a tile is not such a file.
std::string HeifGrid(const std::vector<std::string>& tiles, int columns, int width, int height);

}  // namespace album::test

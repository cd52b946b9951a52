/*
 * Cuts a picture into equal squares, codes each as a HEVC file in memory and has test::HeifGrid
 * join them into one file.
 */
#include "bench/heif_grid.h"

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/heif_grid.h"

namespace album::bench {

using vips::VImage;

namespace {

std::string HevcFile(const VImage& tile) {
  VipsBlob* blob = tile.heifsave_buffer(
      VImage::option()->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_HEVC)->set("effort", 0));
  // The string takes its own copy of the bytes, so the blob's reference can be dropped right
  // after.
  std::string file(static_cast<const char*>(VIPS_AREA(blob)->data), VIPS_AREA(blob)->length);
  vips_area_unref(VIPS_AREA(blob));
  return file;
}

}  // namespace

void WriteHeifGrid(const VImage& picture, const std::string& path, int tile) {
  // Rounded up so that a partial tile counts: 4032 pixels in tiles of 512 need 8 columns, padded
  // to 4096.
  const int columns = (picture.width() + tile - 1) / tile;
  const int rows = (picture.height() + tile - 1) / tile;
  // Every tile of one size: the grid shows the picture cut from its top-left.
  const VImage padded = picture
                            .embed(0, 0, columns * tile, rows * tile,
                                   VImage::option()->set("extend", VIPS_EXTEND_COPY))
                            .copy_memory();
  // Row by row from the top left; HeifGrid gets only the column count to place them by.
  std::vector<std::string> tiles;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      tiles.push_back(HevcFile(padded.extract_area(column * tile, row * tile, tile, tile)));
    }
  }
  std::ofstream(path, std::ios::binary)
      << test::HeifGrid(tiles, columns, picture.width(), picture.height());
}

}  // namespace album::bench

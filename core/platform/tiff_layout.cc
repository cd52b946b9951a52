#include "core/platform/tiff_layout.h"

#include <sys/types.h>
#include <tiffio.h>
#include <unistd.h>
#include <vips/vips.h>

#include <algorithm>
#include <memory>

namespace album {
namespace {

struct CloseTiff {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// The largest of the `count` byte counts of the blocks, as the directory
// lists them.
std::int64_t LargestStoredBlock(TIFF* tiff, ttag_t tag, std::uint32_t count) {
  std::uint64_t* sizes = nullptr;
  if (TIFFGetField(tiff, tag, &sizes) != 1 || sizes == nullptr) return 0;
  return static_cast<std::int64_t>(*std::max_element(sizes, sizes + count));
}

}  // namespace

std::optional<TiffLayout> ReadTiffLayout(int fd) {
  // libtiff reads from where the descriptor stands, and closes it: it gets
  // a copy at the start, which shares the position, put back once it is
  // read.
  struct Position {
    int fd;
    off_t at;
    ~Position() { lseek(fd, at, SEEK_SET); }
  } const position{fd, lseek(fd, 0, SEEK_CUR)};
  if (lseek(fd, 0, SEEK_SET) != 0) return std::nullopt;
  const int copy = dup(fd);
  if (copy < 0) return std::nullopt;
  // "m": the file is read, never mapped.
  const std::unique_ptr<TIFF, CloseTiff> tiff(TIFFFdOpen(copy, "photo", "rm"));
  // libtiff reports through the image library's handlers.
  vips_error_clear();
  if (!tiff) {
    close(copy);
    return std::nullopt;
  }
  TiffLayout layout;
  std::uint32_t width = 0;
  std::uint32_t rows = 0;
  if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1) return std::nullopt;
  layout.tiled = TIFFIsTiled(tiff.get()) != 0;
  if (layout.tiled) {
    if (TIFFGetField(tiff.get(), TIFFTAG_TILEWIDTH, &width) != 1 ||
        TIFFGetField(tiff.get(), TIFFTAG_TILELENGTH, &rows) != 1) {
      return std::nullopt;
    }
    layout.block_bytes = static_cast<std::int64_t>(TIFFTileSize64(tiff.get()));
    layout.largest_stored_block =
        LargestStoredBlock(tiff.get(), TIFFTAG_TILEBYTECOUNTS, TIFFNumberOfTiles(tiff.get()));
  } else {
    std::uint32_t height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    if (TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ROWSPERSTRIP, &rows) != 1) return std::nullopt;
    rows = std::min(rows, height);
    layout.block_bytes = static_cast<std::int64_t>(TIFFStripSize64(tiff.get()));
    layout.row_bytes = static_cast<std::int64_t>(TIFFScanlineSize64(tiff.get()));
    std::uint16_t planes = PLANARCONFIG_CONTIG;
    std::uint16_t photometric = PHOTOMETRIC_RGB;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_PLANARCONFIG, &planes);
    TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    // The image library's own rule for strips too big to read whole.
    constexpr std::uint32_t kLargestStripRead = 128;
    layout.read_by_rows = rows > kLargestStripRead && planes == PLANARCONFIG_CONTIG &&
                          photometric != PHOTOMETRIC_YCBCR;
    layout.largest_stored_block =
        LargestStoredBlock(tiff.get(), TIFFTAG_STRIPBYTECOUNTS, TIFFNumberOfStrips(tiff.get()));
  }
  vips_error_clear();
  layout.block_width = static_cast<int>(std::min<std::uint32_t>(width, 1u << 30));
  layout.block_rows = static_cast<int>(std::min<std::uint32_t>(rows, 1u << 30));
  return layout;
}

}  // namespace album

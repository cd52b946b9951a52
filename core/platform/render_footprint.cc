#include "core/platform/render_footprint.h"

#include <algorithm>

#include "core/platform/process_limits.h"

namespace album {
namespace {

// The library's operations and the coders' state, and the heap's slack
// around them, whatever the picture (measured: under 0.3 MiB).
constexpr std::int64_t kFixedBytes = 512 * kKiB;
// The rows of a picture the pipeline holds at once at each step, strips of
// tens of rows through a chain of operations, the encoder's among them: in
// the decoder's form, then as 8-bit RGB upright, then at the size drawn.
// A picture of fewer rows still takes the coders' blocks of rows whole.
// Measured: 0.57 KiB a pixel of row for each byte of the decoder's pixels,
// and 1 KiB for the steps after it.
constexpr std::int64_t kDecodedRows = 640;
// Fewer where the decoder holds the whole picture and hands on parts of it.
constexpr std::int64_t kRowsFromWholePicture = 64;
constexpr std::int64_t kRgbRows = 256;
constexpr std::int64_t kFewestRows = 32;
constexpr int kRgbBytes = 3;
// A conversion of colours through a profile: the profiles and their
// transform, and rows of three floating-point numbers a pixel (measured:
// 2.5 MiB and 1 KiB a pixel of row).
constexpr std::int64_t kColourTransformBytes = 4 * kMiB;
constexpr std::int64_t kConvertedRows = 128;
constexpr int kConvertedBytes = 12;
// What a thread may use of its stack; the rest of it is address space only.
constexpr std::int64_t kStackUsed = 256 * kKiB;
// A turned picture is held whole at 3 bytes a pixel.
constexpr std::int64_t kHeldBytesPerPixel = 3;

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
  return (a + b - 1) / b;
}

// Memory and stacks of `threads` threads beside `bytes` of buffers.
Footprint WithThreads(std::int64_t bytes, int threads) {
  return {bytes + threads * ThreadStackBytes(), bytes + threads * kStackUsed};
}

// Up to `rows` rows of a width x height picture at `bytesPerPixel`.
std::int64_t RowsOf(std::int64_t width, std::int64_t height, std::int64_t rows, int bytesPerPixel) {
  return width * std::clamp(height, kFewestRows, rows) * bytesPerPixel;
}

}  // namespace

Footprint DecodeFootprint(const DecodeTraits& traits, int shrink, int width, int height) {
  shrink = std::max(shrink, 1);
  const std::int64_t decodedWidth = CeilDiv(traits.width, shrink);
  const std::int64_t decodedHeight = CeilDiv(traits.height, shrink);
  const std::int64_t uprightWidth = traits.swaps_sides ? decodedHeight : decodedWidth;
  const std::int64_t uprightHeight = traits.swaps_sides ? decodedWidth : decodedHeight;
  std::int64_t bytes = kFixedBytes + traits.file_bytes_held +
                       RowsOf(uprightWidth, uprightHeight, kRgbRows, kRgbBytes) +
                       RowsOf(width, height, kRgbRows, kRgbBytes);
  const std::int64_t decodedRows = traits.decoded_rows_held ? kDecodedRows : kRowsFromWholePicture;
  bytes += RowsOf(decodedWidth, decodedHeight, decodedRows, traits.bytes_per_pixel);
  if (traits.converts_colour) {
    bytes += kColourTransformBytes +
             RowsOf(decodedWidth, decodedHeight, kConvertedRows, kConvertedBytes);
  }
  if (traits.turned) bytes += decodedWidth * decodedHeight * kHeldBytesPerPixel;
  return WithThreads(bytes, kLibraryThreadsPerRender + traits.decoder_threads) +
         traits.decoder_held;
}

Footprint HeldPictureFootprint(int pictureWidth, int pictureHeight, int width, int height) {
  const std::int64_t bytes = kFixedBytes +
                             RowsOf(pictureWidth, pictureHeight, kRgbRows, kRgbBytes) +
                             RowsOf(width, height, kRgbRows, kRgbBytes);
  return WithThreads(bytes, kLibraryThreadsPerRender);
}

}  // namespace album

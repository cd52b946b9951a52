#include "core/platform/render_footprint.h"

#include <algorithm>

#include "core/platform/process_limits.h"

namespace album {
namespace {

// The library's operations and the coders' state, and the heap's slack
// around them, whatever the picture.
constexpr std::int64_t kFixedBytes = 4 * kMiB;
// What the pipeline's buffers hold for each pixel of the longest row any
// step sees: the decoder's rows in its own form, and strips of tens of
// rows through the chain of operations after it, the encoder's among them.
// Measured: 2.7 to 3.0 KiB a pixel of row for 8-bit RGB, 4.8 for 16-bit.
constexpr std::int64_t kRowBytesPerDecodedByte = 640;
constexpr std::int64_t kRowBytesPerPixel = 1536;
// What a thread may use of its stack; the rest of it is address space only.
constexpr std::int64_t kStackUsed = 512 * kKiB;
// A turned picture is held whole at 3 bytes a pixel.
constexpr std::int64_t kHeldBytesPerPixel = 3;
// A coefficient takes two bytes, and each band has one for every pixel.
constexpr std::int64_t kBytesPerCoefficient = 2;

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
  return (a + b - 1) / b;
}

// Memory and stacks of `threads` threads beside `bytes` of buffers.
Footprint WithThreads(std::int64_t bytes, int threads) {
  return {bytes + threads * ThreadStackBytes(), bytes + threads * kStackUsed};
}

// The buffers of a pipeline whose longest row is `row` pixels, decoded at
// `bytesPerPixel`.
std::int64_t RowBuffers(std::int64_t row, int bytesPerPixel) {
  return row * (kRowBytesPerDecodedByte * bytesPerPixel + kRowBytesPerPixel);
}

std::int64_t HeldByDecoder(const DecodeTraits& traits) {
  const std::int64_t pixels = std::int64_t{traits.width} * traits.height;
  switch (traits.hold) {
    case DecoderHold::kCoefficients:
      return pixels * traits.bytes_per_pixel * kBytesPerCoefficient;
    case DecoderHold::kWholePicture:
      return pixels * traits.bytes_per_pixel * traits.whole_copies;
    case DecoderHold::kStreaming:
      break;
  }
  return 0;
}

}  // namespace

Footprint DecodeFootprint(const DecodeTraits& traits, int shrink, int width, int height) {
  shrink = std::max(shrink, 1);
  const std::int64_t decodedWidth = CeilDiv(traits.width, shrink);
  const std::int64_t decodedHeight = CeilDiv(traits.height, shrink);
  const std::int64_t row =
      std::max({decodedWidth, decodedHeight, std::int64_t{width}, std::int64_t{height}});
  std::int64_t bytes = kFixedBytes + RowBuffers(row, traits.bytes_per_pixel) +
                       HeldByDecoder(traits) + traits.file_bytes_held;
  if (traits.turned) bytes += decodedWidth * decodedHeight * kHeldBytesPerPixel;
  return WithThreads(bytes, kLibraryThreadsPerRender + traits.decoder_threads);
}

Footprint HeldPictureFootprint(int pictureWidth, int pictureHeight, int width, int height) {
  const std::int64_t row = std::max({pictureWidth, pictureHeight, width, height});
  constexpr int kRgbBytes = 3;
  return WithThreads(kFixedBytes + RowBuffers(row, kRgbBytes), kLibraryThreadsPerRender);
}

}  // namespace album

#include "core/platform/bmp_header.h"

#include <limits>

namespace album {
namespace {

constexpr std::size_t kFileHeaderBytes = 14;
// The OS/2 1.x core header, and the Windows information headers: version
// 3, its two extensions with bit masks, 4 and 5.
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kInfoHeaderSizes[] = {40, 52, 56, 108, 124};

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// Where the pixels may start at the latest: after the headers, a colour
// table of 256 entries and room for the gaps some writers leave. A file
// that puts them further is no photo's.
constexpr std::int64_t kLatestPixelOffset = 64 * 1024;

std::uint32_t Unsigned(std::span<const std::uint8_t> bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
  return value;
}

std::int32_t Signed32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::int32_t>(Unsigned(bytes, at, 4));
}

bool IsInfoHeaderSize(std::uint32_t size) {
  for (const std::uint32_t known : kInfoHeaderSizes) {
    if (size == known) return true;
  }
  return false;
}

// Whether `bits` a pixel go with `compression`.
bool Fits(int bits, std::uint32_t compression, bool topDown) {
  switch (compression) {
    case kRgb:
      return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kRle8:
      return bits == 8 && !topDown;
    case kRle4:
      return bits == 4 && !topDown;
    case kBitFields:
      return bits == 16 || bits == 32;
    default:
      return false;
  }
}

// Bytes of pixel data at most: rows padded to 4 bytes, or, run-length
// encoded, 2 bytes a pixel (a run of one pixel, or a pixel of an absolute
// run with its share of the escape) and an end-of-line mark a row.
std::int64_t PixelBytesAtMost(const BmpHeader& header) {
  const std::int64_t rows = header.height;
  if (header.run_length) return (std::int64_t{2} * header.width + 2) * rows + 2;
  const std::int64_t rowBytes = (std::int64_t{header.width} * header.bits_per_pixel + 31) / 32 * 4;
  return rowBytes * rows;
}

}  // namespace

std::optional<BmpHeader> ReadBmpHeader(std::span<const std::uint8_t> head) {
  if (head.size() < kFileHeaderBytes + 4 || head[0] != 'B' || head[1] != 'M') return std::nullopt;
  const std::int64_t pixelOffset = Unsigned(head, 10, 4);
  const std::uint32_t infoSize = Unsigned(head, kFileHeaderBytes, 4);
  const bool core = infoSize == kCoreHeaderBytes;
  if (!core && !IsInfoHeaderSize(infoSize)) return std::nullopt;
  if (head.size() < kFileHeaderBytes + infoSize) return std::nullopt;
  const std::size_t info = kFileHeaderBytes + 4;

  BmpHeader header;
  std::int64_t height = 0;
  std::uint32_t planes = 0;
  std::uint32_t compression = kRgb;
  if (core) {
    header.width = static_cast<int>(Unsigned(head, info, 2));
    height = Unsigned(head, info + 2, 2);
    planes = Unsigned(head, info + 4, 2);
    header.bits_per_pixel = static_cast<int>(Unsigned(head, info + 6, 2));
    if (header.bits_per_pixel == 16 || header.bits_per_pixel == 32) return std::nullopt;
  } else {
    const std::int32_t width = Signed32(head, info);
    if (width <= 0) return std::nullopt;
    header.width = width;
    height = Signed32(head, info + 4);
    planes = Unsigned(head, info + 8, 2);
    header.bits_per_pixel = static_cast<int>(Unsigned(head, info + 10, 2));
    compression = Unsigned(head, info + 12, 4);
  }
  header.top_down = height < 0;
  if (height == 0 || height == std::numeric_limits<std::int32_t>::min()) return std::nullopt;
  header.height = static_cast<int>(height < 0 ? -height : height);
  if (header.width <= 0 || planes != 1) return std::nullopt;
  if (!Fits(header.bits_per_pixel, compression, header.top_down)) return std::nullopt;
  header.run_length = compression == kRle8 || compression == kRle4;
  header.palette = header.bits_per_pixel <= 8;
  if (pixelOffset < static_cast<std::int64_t>(kFileHeaderBytes + infoSize) ||
      pixelOffset > kLatestPixelOffset) {
    return std::nullopt;
  }
  header.bytes_read_at_most = pixelOffset + PixelBytesAtMost(header);
  return header;
}

}  // namespace album

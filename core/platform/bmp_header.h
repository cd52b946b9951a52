// A BMP file told by its content: its headers, read by this program before
// any decoder sees the file, so that only what is a BMP reaches the BMP
// decoder and its decode is bounded from what the headers say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace album {

// What a BMP file's headers say of its picture.
struct BmpHeader {
  int width = 0;
  int height = 0;         // rows, whichever their order
  bool top_down = false;  // the first row stored is the top one
  int bits_per_pixel = 0;
  bool run_length = false;  // RLE4 or RLE8 compressed
  bool palette = false;     // pixels are indexes into a colour table
  // The most of the file a decode reads: headers, colour table and pixels.
  std::int64_t bytes_read_at_most = 0;

  friend bool operator==(const BmpHeader&, const BmpHeader&) = default;
};

// The file bytes ReadBmpHeader needs, at most.
inline constexpr std::size_t kBmpHeaderBytes = 14 + 124;

// The headers `head` (the first bytes of a file) starts with; none when it
// is no BMP of the kinds read: a file header "BM", one of the Windows
// information headers (or the OS/2 1.x core header), one plane, 1, 4, 8,
// 16, 24 or 32 bits a pixel, uncompressed, RLE4, RLE8 or with bit fields
// (never a JPEG or PNG inside), and a size that means a picture.
std::optional<BmpHeader> ReadBmpHeader(std::span<const std::uint8_t> head);

}  // namespace album

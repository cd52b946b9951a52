// Files the tests write byte by byte or with the image library, of photos
// and of formats that are no photos: BMP files in each layout the programs
// read, a vector drawing that draws a big picture, a document, a TIFF
// header that claims a picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace album::test {

struct Rgba {
  std::uint8_t r, g, b, a;
};

// How a test BMP is stored.
struct BmpLayout {
  std::uint32_t info_bytes = 40;  // 12 (OS/2 core), 40, 108 or 124
  int bits = 24;                  // 24 or 32, or 8 with a grey colour table
  std::uint32_t compression = 0;  // 0 plain, 3 bit fields (32 bits)
  bool top_down = false;
};

// The bytes of a BMP file of `rows` (top row first) stored as `layout` says.
std::string BmpBytes(const BmpLayout& layout, const std::vector<std::vector<Rgba>>& rows);

// A vector drawing of width x height that draws `png` (a PNG file's bytes)
// over all of it: the drawing's header says nothing of the picture's size.
std::string SvgDrawingOf(const std::string& png, int width, int height);

// A one-page PDF document.
std::string PdfBytes();

// A TIFF file whose header says its picture is width x height grey pixels,
// with none of them in the file: its size is read before any pixel.
void WriteTiffHeader(const std::string& path, std::uint32_t width, std::uint32_t height);

// Appends the `size` low bytes of `value`, the lowest first.
void AppendLittleEndian(std::string& bytes, std::uint32_t value, int size);

}  // namespace album::test

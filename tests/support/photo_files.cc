/*
 * Assembles BMP, SVG, PDF and TIFF files field by field. The binary formats put their integers
 * down through AppendLittleEndian, while the SVG and PDF are built as text. The BMP works out its
 * offsets before writing and checks them afterwards; the PDF notes its offsets as the text grows.
 * WriteTiffHeader writes its result to a path, and the other builders return the bytes.
 */
#include "tests/support/photo_files.h"

#include <glib.h>

#include <iterator>
#include <stdexcept>

#include "tests/support/test_support.h"

namespace album::test {

// 1078 is 0x0436, so with size 4 it becomes the bytes 36 04 00 00. The size may be at most 4, the
// width of the value.
void AppendLittleEndian(std::string& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
}

std::string BmpBytes(const BmpLayout& layout, const std::vector<std::vector<Rgba>>& rows) {
  // There must be at least one row, and the first one sets the width for all.
  const int width = static_cast<int>(rows.front().size());
  const int height = static_cast<int>(rows.size());
  const int pixelBytes = layout.bits / 8;
  // Each stored row is rounded up to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and
  // are stored in 16.
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * pixelBytes + 3) / 4 * 4;
  const std::uint32_t tableBytes = layout.bits == 8 ? 256 * (layout.info_bytes == 12 ? 3 : 4) : 0;
  const std::uint32_t masksBytes = layout.compression == 3 && layout.info_bytes == 40 ? 12 : 0;
  // Pixels start after the 14-byte file header, the info header, any separate masks and the colour
  // table. With 8 bits and a 40-byte header that is 14 + 40 + 0 + 1024 = 1078; with the 12-byte
  // header, whose table entries have 3 bytes, 14 + 12 + 768 = 794.
  const std::uint32_t offset = 14 + layout.info_bytes + masksBytes + tableBytes;
  std::string bytes = "BM";
  AppendLittleEndian(bytes, offset + rowBytes * static_cast<std::uint32_t>(height), 4);
  AppendLittleEndian(bytes, 0, 4);
  AppendLittleEndian(bytes, offset, 4);
  AppendLittleEndian(bytes, layout.info_bytes, 4);
  if (layout.info_bytes == 12) {
    AppendLittleEndian(bytes, static_cast<std::uint32_t>(width), 2);
    AppendLittleEndian(bytes, static_cast<std::uint32_t>(height), 2);
    AppendLittleEndian(bytes, 1, 2);
    AppendLittleEndian(bytes, static_cast<std::uint32_t>(layout.bits), 2);
  } else {
    AppendLittleEndian(bytes, static_cast<std::uint32_t>(width), 4);
    // A negative height is how the format marks rows stored top first.
    AppendLittleEndian(bytes, static_cast<std::uint32_t>(layout.top_down ? -height : height), 4);
    AppendLittleEndian(bytes, 1, 2);
    AppendLittleEndian(bytes, static_cast<std::uint32_t>(layout.bits), 2);
    AppendLittleEndian(bytes, layout.compression, 4);
    AppendLittleEndian(bytes, rowBytes * static_cast<std::uint32_t>(height), 4);
    AppendLittleEndian(bytes, 2835, 4);
    AppendLittleEndian(bytes, 2835, 4);
    AppendLittleEndian(bytes, 0, 4);
    AppendLittleEndian(bytes, 0, 4);
    if (layout.compression == 3 || layout.info_bytes > 40) {
      // Red, green, blue and, past the version 3 header, alpha.
      const bool alpha = layout.compression == 3 && layout.bits == 32;
      const std::uint32_t masks[] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu,
                                     alpha ? 0xFF000000u : 0u};
      // After a 40-byte header the three masks are the extra 12 bytes counted in masksBytes; in
      // longer headers the four masks are part of the header itself.
      for (int i = 0; i < (layout.info_bytes == 40 ? 3 : 4); ++i)
        AppendLittleEndian(bytes, masks[i], 4);
    }
    if (layout.info_bytes > 40) {
      AppendLittleEndian(bytes, 0x73524742, 4);  // "sRGB"
      // The colour space's end points and gammas, and version 5's intent
      // and profile fields.
      bytes.append(layout.info_bytes - 40 - 16 - 4, '\0');
    }
  }
  for (int grey = 0; grey < (layout.bits == 8 ? 256 : 0); ++grey) {
    for (int channel = 0; channel < (layout.info_bytes == 12 ? 3 : 4); ++channel) {
      bytes.push_back(static_cast<char>(channel < 3 ? grey : 0));
    }
  }
  if (bytes.size() != offset) throw std::logic_error("the BMP headers are not as long as said");
  for (int line = 0; line < height; ++line) {
    const std::vector<Rgba>& row = rows[layout.top_down ? line : height - 1 - line];
    std::string stored;
    for (const Rgba& pixel : row) {
      if (layout.bits == 8) {
        stored.push_back(static_cast<char>(pixel.g));
        continue;
      }
      stored.push_back(static_cast<char>(pixel.b));
      stored.push_back(static_cast<char>(pixel.g));
      stored.push_back(static_cast<char>(pixel.r));
      if (layout.bits == 32) stored.push_back(static_cast<char>(pixel.a));
    }
    // Zeros fill the row up to its padded length.
    stored.resize(rowBytes, '\0');
    bytes += stored;
  }
  return bytes;
}

std::string SvgDrawingOf(const std::string& png, int width, int height) {
  gchar* base64 = g_base64_encode(reinterpret_cast<const guchar*>(png.data()), png.size());
  const std::string size =
      "width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
  // The drawing and the image in it get the same size, so the picture covers the whole drawing.
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" " + size + "><image " + size +
                    " href=\"data:image/png;base64," + base64 + "\"/></svg>";
  g_free(base64);
  return svg;
}

std::string PdfBytes() {
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] >>",
  };
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // The cross-reference table needs the byte where each object begins, so it is noted before the
    // object is appended; the first is 9, the length of the header line.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  // The count is one more than the objects, as entry 0 is the head of the free list.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t offset : offsets) {
    const std::string number = std::to_string(offset);
    // Entries must be exactly 20 bytes long, hence the ten padded digits and the space before the
    // line end: 9 becomes "0000000009 00000 n ".
    pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

void WriteTiffHeader(const std::string& path, std::uint32_t width, std::uint32_t height) {
  std::string bytes = "II*";
  // Pushed separately, because a zero inside the literal would end the string there.
  bytes.push_back('\0');
  AppendLittleEndian(bytes, 8, 4);  // the directory's offset
  constexpr std::uint16_t kShort = 3;
  constexpr std::uint16_t kLong = 4;
  // TIFF wants the entries in ascending order of tag. The strip offset (273) is 1 << 20, far past
  // the end of this 122-byte file, so the size can be read but no pixel can.
  const struct {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t value;
  } entries[] = {
      {256, kLong, width}, {257, kLong, height}, {258, kShort, 8},
      {259, kShort, 1},    {262, kShort, 1},     {273, kLong, 1 << 20},
      {277, kShort, 1},    {278, kLong, height}, {279, kLong, width * height},
  };
  AppendLittleEndian(bytes, static_cast<std::uint32_t>(std::size(entries)), 2);
  for (const auto& entry : entries) {
    AppendLittleEndian(bytes, entry.tag, 2);
    AppendLittleEndian(bytes, entry.type, 2);
    AppendLittleEndian(bytes, 1, 4);
    // Little-endian order puts a short value in the first two bytes of the four-byte field, where
    // readers expect it, so both types are written alike.
    AppendLittleEndian(bytes, entry.value, 4);
  }
  AppendLittleEndian(bytes, 0, 4);  // no other directory
  WriteFile(path, bytes);
}

}  // namespace album::test

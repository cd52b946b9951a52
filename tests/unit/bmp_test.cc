// BMP photos: told by their headers, which this program reads itself, and
// decoded by ImageMagick's BMP coder alone, right: colours, row order, 24
// and 32 bits a pixel, alpha laid over the background. Every file here is
// written byte by byte by the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/platform/bmp_header.h"
#include "core/platform/imaging.h"
#include "tests/support/photo_files.h"
#include "tests/support/test_support.h"

namespace album {
namespace {

using test::BmpLayout;
using test::Rgba;
using test::TempDir;

// A picture of 2 x 2 cells of `cell` pixels each, in four colours, so that
// the order of rows and of columns and every channel show.
std::vector<std::vector<Rgba>> Cells(int cell, const Rgba (&colours)[4]) {
  // The rows run from the top down, whatever order the layout later stores them in.
  std::vector<std::vector<Rgba>> rows(static_cast<std::size_t>(2 * cell));
  for (int y = 0; y < 2 * cell; ++y) {
    // With cells of 16 pixels, (x 20, y 5) takes colour (5 / 16) * 2 + 20 / 16 = 1, the top right
    // one, and (x 5, y 20) takes colour 2, the bottom left one.
    for (int x = 0; x < 2 * cell; ++x) rows[y].push_back(colours[(y / cell) * 2 + x / cell]);
  }
  return rows;
}

// In reading order: top left, top right, bottom left, bottom right. The colours lie far enough
// apart that a flipped picture, or red and blue exchanged, falls outside the tolerance of the
// checks.
constexpr Rgba kCells[4] = {
    {220, 30, 30, 255}, {30, 200, 40, 255}, {40, 50, 210, 255}, {240, 230, 60, 255}};

// `name` also becomes part of the test's name through ByCaseName, so two cases must still differ
// once their punctuation is dropped.
struct ReadCase {
  const char* name;
  BmpLayout layout;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase; without it a failure would show the parameter as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

// The plain TESTs below share this name but not the fixture: the parameterised cases are
// registered under "Layouts/BmpReadTest".
class BmpReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(BmpReadTest, DecodesTheColoursInTheirRowsAndColumns) {
  const TempDir dir;
  constexpr int kCell = 16;
  test::WriteFile(dir / "photo.bmp", test::BmpBytes(GetParam().layout, Cells(kCell, kCells)));

  const SourceImage source = SourceImage::Open(dir / "photo.bmp");
  ASSERT_EQ(source.width(), 2 * kCell);
  ASSERT_EQ(source.height(), 2 * kCell);
  // The output has the size of the source and the crop covers all of it, so no scaling blurs the
  // cells; quality 100 keeps the JPEG's own loss small.
  SaveScaledJpeg(
      source,
      {.width = 2 * kCell, .height = 2 * kCell, .cropWidth = 2 * kCell, .cropHeight = 2 * kCell},
      dir / "out.jpg", 100);

  const test::Pixels pixels = test::ReadPixels(dir / "out.jpg");
  for (int cell = 0; cell < 4; ++cell) {
    // The middle of the cell, 8 pixels from its edges, where JPEG coding does not mix in a
    // neighbour's colour: cell 2 is looked at in (8, 24).
    const int x = (cell % 2) * kCell + kCell / 2;
    const int y = (cell / 2) * kCell + kCell / 2;
    const Rgba& colour = kCells[cell];
    EXPECT_TRUE(test::PixelNear(pixels, x, y, colour.r, colour.g, colour.b, 6))
        << "cell " << cell << " is " << pixels.at(x, y, 0) << ", " << pixels.at(x, y, 1) << ", "
        << pixels.at(x, y, 2);
  }
}

// The cases vary the row order, the pixel size and the kind of header; a member a case leaves out
// keeps its default. Compression 3 means that the channels are described by bit masks.
const ReadCase kReadCases[] = {
    {"24 bits bottom-up", {.bits = 24}},
    {"24 bits top-down", {.bits = 24, .top_down = true}},
    {"32 bits bottom-up", {.bits = 32}},
    {"32 bits top-down", {.bits = 32, .top_down = true}},
    {"32 bits in bit fields", {.bits = 32, .compression = 3}},
    {"24 bits, version 4 header", {.info_bytes = 108, .bits = 24}},
    {"24 bits, version 5 header, top-down", {.info_bytes = 124, .bits = 24, .top_down = true}},
    {"24 bits, OS/2 core header", {.info_bytes = 12, .bits = 24}},
};

INSTANTIATE_TEST_SUITE_P(Layouts, BmpReadTest, testing::ValuesIn(kReadCases), test::ByCaseName);

// An alpha of 0 lets the background show; one of 255 is the pixel itself.
TEST(BmpReadTest, LaysTransparentPixelsOverTheBackground) {
  const TempDir dir;
  constexpr int kCell = 16;
  // The transparent cells still carry green and blue, so a decode that ignored alpha would show
  // those colours and not the background.
  constexpr Rgba kSeeThrough[4] = {
      {220, 30, 30, 255}, {30, 200, 40, 0}, {40, 50, 210, 0}, {240, 230, 60, 255}};
  test::WriteFile(
      dir / "photo.bmp",
      test::BmpBytes({.info_bytes = 108, .bits = 32, .compression = 3, .top_down = true},
                     Cells(kCell, kSeeThrough)));

  const SourceImage source = SourceImage::Open(dir / "photo.bmp");
  // The background is opaque grey: 0x80 in each channel is the 128 expected of the two transparent
  // cells.
  SaveScaledJpeg(source,
                 {.width = 2 * kCell,
                  .height = 2 * kCell,
                  .cropWidth = 2 * kCell,
                  .cropHeight = 2 * kCell,
                  .background = 0xFF808080},
                 dir / "out.jpg", 100);

  const test::Pixels pixels = test::ReadPixels(dir / "out.jpg");
  // The four points are the middles of the cells, in reading order.
  EXPECT_TRUE(test::PixelNear(pixels, 8, 8, 220, 30, 30, 6));
  EXPECT_TRUE(test::PixelNear(pixels, 24, 8, 128, 128, 128, 6));
  EXPECT_TRUE(test::PixelNear(pixels, 8, 24, 128, 128, 128, 6));
  EXPECT_TRUE(test::PixelNear(pixels, 24, 24, 240, 230, 60, 6));
}

TEST(BmpReadTest, ReadsTheGreysOfAColourTable) {
  const TempDir dir;
  std::vector<std::vector<Rgba>> rows;
  for (int y = 0; y < 32; ++y) {
    rows.emplace_back();
    for (int x = 0; x < 40; ++x) {
      // Rows 0 to 15 are dark and 16 to 31 light. The checks at rows 6 and 26 would both fail on a
      // picture turned upside down.
      const auto grey = static_cast<std::uint8_t>(y < 16 ? 30 : 200);
      rows.back().push_back({grey, grey, grey, 255});
    }
  }
  test::WriteFile(dir / "grey.bmp", test::BmpBytes({.bits = 8}, rows));

  const SourceImage source = SourceImage::Open(dir / "grey.bmp");
  SaveScaledJpeg(source, {.width = 40, .height = 32, .cropWidth = 40, .cropHeight = 32},
                 dir / "out.jpg", 100);

  const test::Pixels pixels = test::ReadPixels(dir / "out.jpg");
  EXPECT_TRUE(test::PixelNear(pixels, 20, 6, 30, 30, 30, 6));
  EXPECT_TRUE(test::PixelNear(pixels, 20, 26, 200, 200, 200, 6));
}

// The first bytes of a BMP whose information header (40 bytes) holds
// `width`, `height`, `planes`, `bits` and `compression`, its pixels at
// `offset`.
std::string InfoHeader(std::int32_t width, std::int32_t height, int planes, int bits,
                       std::uint32_t compression, std::uint32_t offset = 54) {
  // The file header takes 14 bytes: the signature, the file size and the reserved field, both left
  // at 0, and the offset of the pixels. With the 40 bytes that follow it ends at 54, the default
  // offset.
  std::string bytes = "BM";
  test::AppendLittleEndian(bytes, 0, 4);
  test::AppendLittleEndian(bytes, 0, 4);
  test::AppendLittleEndian(bytes, offset, 4);
  test::AppendLittleEndian(bytes, 40, 4);
  test::AppendLittleEndian(bytes, static_cast<std::uint32_t>(width), 4);
  // The cast keeps the two's complement bits, so a height of -5 is written as 0xFFFFFFFB and reads
  // back as -5.
  test::AppendLittleEndian(bytes, static_cast<std::uint32_t>(height), 4);
  test::AppendLittleEndian(bytes, static_cast<std::uint32_t>(planes), 2);
  test::AppendLittleEndian(bytes, static_cast<std::uint32_t>(bits), 2);
  test::AppendLittleEndian(bytes, compression, 4);
  // The fields so far fill 20 of the 40 bytes; the rest stay zero. No pixels follow, so these
  // tests rest on the header alone.
  bytes.append(20, '\0');
  return bytes;
}

// Empty when ReadBmpHeader refuses the bytes.
std::optional<BmpHeader> HeaderOf(const std::string& bytes) {
  return ReadBmpHeader(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

TEST(BmpHeaderTest, ReadsTheSizeTheRowOrderAndWhatADecodeReads) {
  // A width of 1001 makes the row padding count: 1001 * 3 = 3003 is no multiple of 4.
  const std::optional<BmpHeader> bottomUp = HeaderOf(InfoHeader(1001, 3, 1, 24, 0));
  ASSERT_TRUE(bottomUp);
  EXPECT_EQ(bottomUp->width, 1001);
  EXPECT_EQ(bottomUp->height, 3);
  EXPECT_FALSE(bottomUp->top_down);
  EXPECT_FALSE(bottomUp->palette);
  // Rows of 3003 bytes padded to 3004, after the headers.
  EXPECT_EQ(bottomUp->bytes_read_at_most, 54 + 3 * 3004);

  // A negative height marks rows stored from the top down; the header reports it as 5 with
  // top_down set. The extra 1024 bytes before the pixels leave room for a colour table of 256
  // entries of 4 bytes.
  const std::optional<BmpHeader> topDown = HeaderOf(InfoHeader(7, -5, 1, 8, 0, 54 + 1024));
  ASSERT_TRUE(topDown);
  EXPECT_EQ(topDown->height, 5);
  EXPECT_TRUE(topDown->top_down);
  EXPECT_TRUE(topDown->palette);

  // Compression 1 is run-length coding at 8 bits. At worst each pixel is a run of its own, a count
  // and a value, so a row takes 100 * 2 + 2 = 202 bytes and the whole file 1078 + 2020 + 2 = 3100.
  const std::optional<BmpHeader> runs = HeaderOf(InfoHeader(100, 10, 1, 8, 1, 54 + 1024));
  ASSERT_TRUE(runs);
  EXPECT_TRUE(runs->run_length);
  // Two bytes a pixel and an end of line a row, and the end of the picture.
  EXPECT_EQ(runs->bytes_read_at_most, 54 + 1024 + 10 * 202 + 2);
}

// What is not a BMP this program reads goes to no BMP decoder.
TEST(BmpHeaderTest, RefusesWhatIsNoBmpOfTheKindsRead) {
  // The missing pixels are not what gets these refused, as the headers accepted in the test above
  // have none either. Of the two bad offsets, 40 falls inside the 54 bytes of headers and 1 << 20
  // lies a mebibyte into the file.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"an OS/2 bitmap array", "BA" + InfoHeader(10, 10, 1, 24, 0).substr(2)},
      {"no signature", "XM" + InfoHeader(10, 10, 1, 24, 0).substr(2)},
      {"a JPEG inside", InfoHeader(10, 10, 1, 24, 4)},
      {"a PNG inside", InfoHeader(10, 10, 1, 24, 5)},
      {"run-length coded top-down", InfoHeader(10, -10, 1, 8, 1, 54 + 1024)},
      {"RLE8 at 24 bits", InfoHeader(10, 10, 1, 24, 1)},
      {"bit fields at 24 bits", InfoHeader(10, 10, 1, 24, 3)},
      {"no width", InfoHeader(0, 10, 1, 24, 0)},
      {"a negative width", InfoHeader(-10, 10, 1, 24, 0)},
      {"no height", InfoHeader(10, 0, 1, 24, 0)},
      {"two planes", InfoHeader(10, 10, 2, 24, 0)},
      {"2 bits a pixel", InfoHeader(10, 10, 1, 2, 0)},
      {"64 bits a pixel", InfoHeader(10, 10, 1, 64, 0)},
      {"pixels before the headers' end", InfoHeader(10, 10, 1, 24, 0, 40)},
      {"pixels far beyond the headers", InfoHeader(10, 10, 1, 24, 0, 1 << 20)},
      {"a cut header", InfoHeader(10, 10, 1, 24, 0).substr(0, 30)},
      {"an unknown header size",
       [] {
         std::string bytes = InfoHeader(10, 10, 1, 24, 0);
         // Byte 14 is the low byte of the information header's size, just after the file header;
         // the other three are 0, so the size reads as 64 instead of 40.
         bytes[14] = 64;
         return bytes;
       }()},
  };
  for (const auto& c : cases) EXPECT_FALSE(HeaderOf(c.bytes)) << c.name;
}

}  // namespace
}  // namespace album

/*
 * Checks the thumbnail border tiles pixel by pixel: the plain line styles, the solid corners, the
 * styles blended through 8 by 8 masks, and the JPEG files made from them. Style() builds the
 * settings, DrawBorderTile() returns a bitmap, and a function in each table row says what every
 * pixel of it must show. Tile numbers run 0 to 2 along the top, 3 left, 4 right, 5 to 7 along the
 * bottom, and 8 to 15 are the joints. The last tests go through RenderBorderTile(), which writes a
 * file and reports failure without throwing.
 */
#include "core/border_tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/album_builder.h"
#include "core/border_masks.h"
#include "tests/support/test_support.h"

namespace album {
namespace {

// COLORREF values: red in the low byte.
constexpr int kBorderRef = 0x2060A0;
// Red, green and blue differ within each of the two colours, so a tile that swaps channels cannot
// pass. Here red is 0xD0, green 0xE0 and blue 0xF0.
constexpr int kBackRef = 0xF0E0D0;

StyleSettings Style(int style, int side) {
  StyleSettings settings;
  settings.thumb_style = style;
  settings.thumb_border_size = side;
  settings.thumb_border_color = kBorderRef;
  settings.thumb_back_color = kBackRef;
  return settings;
}

std::string Where(const char* name, int x, int y) {
  return std::string(name) + " at " + std::to_string(x) + "," + std::to_string(y);
}

// The blend of the two colours at weight m, channel by channel:
// trunc(border * (1 - f) + back * f) with f = m * (1 / 255).
std::uint32_t Blended(int borderRef, int backRef, int weight) {
  // The weight is multiplied by 1.0 / 255 and not divided by 255, because the channels are
  // truncated afterwards and a difference in the last bit can move a result to the next lower
  // integer.
  const double f = weight * (1.0 / 255);
  std::uint32_t pixel = 0xFF000000;
  for (const int shift : {0, 8, 16}) {
    const double border = (borderRef >> shift) & 0xFF;
    const double back = (backRef >> shift) & 0xFF;
    // A COLORREF has red at bit 0 while the pixel has it at bit 16, so 16 - shift swaps red and
    // blue and leaves green in place. Weight 0 gives the border colour unchanged; a higher weight
    // moves towards the background.
    pixel |= static_cast<std::uint32_t>(border * (1 - f) + back * f) << (16 - shift);
  }
  return pixel;
}

TEST(BorderTileTest, LinesOfTheLineStyles) {
  const struct {
    const char* name;
    int style;
    int side;
    int tile;
    // Tells whether a pixel has the border colour; every other pixel must be background. The
    // bounds depend on the side: at side 20 the last row or column is 19.
    std::function<bool(int, int)> onLine;
  } cases[] = {
      {"single, top-left", 1, 20, 0, [](int x, int y) { return x == 0 || y == 0; }},
      {"single, top", 1, 20, 1, [](int, int y) { return y == 0; }},
      {"single, top-right", 1, 20, 2, [](int x, int y) { return y == 0 || x == 19; }},
      {"single, right", 1, 20, 4, [](int x, int) { return x == 19; }},
      {"single, bottom-left", 1, 20, 5, [](int x, int y) { return x == 0 || y == 19; }},
      {"single, bottom-right", 1, 20, 7, [](int x, int y) { return x == 19 || y == 19; }},
      {"corners, top-right", 2, 20, 2, [](int x, int y) { return y == 0 || x == 19; }},
      {"corners, bottom-left", 2, 20, 5, [](int x, int y) { return x == 0 || y == 19; }},
      {"corners, top", 2, 20, 1, [](int, int) { return false; }},
      {"notched, top-left", 3, 21, 0,
       [](int x, int y) {
         // With side 21 the middle is 10. Two lines cross the whole tile there, while the outer
         // lines start only at the middle: (5, 0) stays background, but (15, 0) and (5, 10) are
         // line.
         return (y == 0 && x >= 10) || x == 10 || y == 10 || (x == 0 && y >= 10);
       }},
      {"notched, bottom-right", 3, 21, 7,
       [](int x, int y) {
         // The top-left shape turned by half, with x and y replaced by 20 - x and 20 - y, so the
         // outer lines end at the middle instead of starting there.
         return x == 10 || y == 10 || (y == 20 && x <= 10) || (x == 20 && y <= 10);
       }},
      {"notched, top joint", 3, 21, 9, [](int, int y) { return y == 0; }},
      {"notched, right joint", 3, 21, 13, [](int x, int) { return x == 20; }},
      {"notched, bottom joint", 3, 21, 14, [](int, int y) { return y == 20; }},
      {"double, top-left", 5, 20, 0,
       [](int x, int y) { return x == 0 || y == 0 || (x == 2 && y >= 2) || (y == 2 && x >= 2); }},
      {"wide double, bottom-right", 6, 20, 7,
       [](int x, int y) {
         // The bounds end the inner lines where they meet, at (15, 15). Without them (15, 17)
         // would count as line, although it lies in the gap.
         return x == 19 || y == 19 || (x == 15 && y <= 15) || (y == 15 && x <= 15);
       }},
      {"wide double, left", 6, 20, 3, [](int x, int) { return x == 0 || x == 4; }},
      {"triple, top-right", 7, 20, 2,
       [](int x, int y) {
         // The lines lie 0, 3 and 6 pixels in from the top and right edges: rows 0, 3 and 6,
         // columns 19, 16 and 13.
         return y == 0 || x == 19 || (y == 3 && x <= 16) || (x == 16 && y >= 3) ||
                (y == 6 && x <= 13) || (x == 13 && y >= 6);
       }},
      {"triple, bottom", 7, 20, 6, [](int, int y) { return y == 19 || y == 16 || y == 13; }},
  };
  const std::uint32_t border = OpaqueColor(kBorderRef);
  const std::uint32_t back = OpaqueColor(kBackRef);
  for (const auto& c : cases) {
    const Bitmap tile = DrawBorderTile(Style(c.style, c.side), c.tile);
    // The loops below run to c.side, so a tile of another size ends the test before its pixels are
    // read.
    ASSERT_EQ(tile.width(), c.side);
    ASSERT_EQ(tile.height(), c.side);
    for (int y = 0; y < c.side; ++y) {
      for (int x = 0; x < c.side; ++x) {
        EXPECT_EQ(tile.Pixel(x, y), c.onLine(x, y) ? border : back) << Where(c.name, x, y);
      }
    }
  }
}

// Style 4 draws no lines: corners 0, 2, 5 and 7 and joints 8 to 15 are filled with the border
// colour, while edges 1, 3, 4 and 6 stay background.
TEST(BorderTileTest, SolidCornersPaintCornersAndJointsWhole) {
  for (int tile = 0; tile < 16; ++tile) {
    const bool solid = tile == 0 || tile == 2 || tile == 5 || tile == 7 || tile >= 8;
    const Bitmap bitmap = DrawBorderTile(Style(4, 6), tile);
    const std::uint32_t expected = OpaqueColor(solid ? kBorderRef : kBackRef);
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(bitmap.Pixel(x, y), expected) << "tile " << tile << " at " << x << "," << y;
      }
    }
  }
}

TEST(BorderTileTest, UnknownTilesAndStylesAndTheJointsOfEightTileStylesArePlain) {
  // Tile numbers outside 0 to 15 are tried with styles 4 and 10, which do draw joints, as well as
  // with style 1. An unknown number gives a plain bitmap, not an exception.
  std::vector<std::pair<int, int>> cases = {{1, 16}, {1, -1}, {4, 16}, {10, 99},
                                            {0, 0},  {14, 0}, {-1, 3}, {14, 8}};
  // Styles 3, 4 and 10 are left out because they draw on joint tiles. The loop adds 10 * 8 = 80
  // pairs to the 8 above.
  for (const int style : {1, 2, 5, 6, 7, 8, 9, 11, 12, 13}) {
    for (int tile = 8; tile < 16; ++tile) cases.emplace_back(style, tile);
  }
  for (const auto& [style, tile] : cases) {
    const Bitmap bitmap = DrawBorderTile(Style(style, 12), tile);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 12; ++x) {
        ASSERT_EQ(bitmap.Pixel(x, y), OpaqueColor(kBackRef))
            << "style " << style << " tile " << tile << " at " << x << "," << y;
      }
    }
  }
}

TEST(BorderTileTest, BlendedTexturesSitAtTheirOffsetsAndReadTheirMasks) {
  // Each case gives, for a tile pixel, the mask index whose weight it shows,
  // or nothing where the tile stays background.
  using Index = std::optional<int>;
  const struct {
    const char* name;
    int style;
    int side;
    int tile;
    const TileMask& mask;
    // The masks are stored row after row. A top-left corner of side 20 starts its mask at 20 - 8 =
    // 12, so (13, 14) shows index 2 * 8 + 1 = 17; at side 5 the start is -3 and (0, 0) shows index
    // 27. Edges repeat the mask along their length with % 8, and on left and right edges x chooses
    // the mask row. Right and bottom tiles count backwards with 7 - x or 7 - y. Fades stay on the
    // last mask column once std::min reaches 7.
    std::function<Index(int, int)> index;
  } cases[] = {
      {"8 corner", 8, 20, 0, CornerMask8,
       [](int x, int y) { return x >= 12 && y >= 12 ? Index((y - 12) * 8 + x - 12) : Index(); }},
      {"8 small corner", 8, 5, 0, CornerMask8,
       [](int x, int y) { return Index((y + 3) * 8 + x + 3); }},
      {"8 left", 8, 20, 3, EdgeMask8,
       [](int x, int y) { return x >= 12 ? Index((x - 12) * 8 + y % 8) : Index(); }},
      {"9 bottom", 9, 20, 6, EdgeMask9,
       [](int x, int y) { return y < 8 ? Index((7 - y) * 8 + x % 8) : Index(); }},
      {"11 top-left", 11, 8, 0, CornerMask11, [](int x, int y) { return Index(y * 8 + x); }},
      {"12 top", 12, 8, 1, EdgeMask12, [](int x, int y) { return Index(y * 8 + x); }},
      {"13 bottom-right", 13, 8, 7, CornerMask13,
       [](int x, int y) { return Index(63 - y * 8 - x); }},
      {"10 top-left", 10, 20, 0, CornerMask9,
       [](int x, int y) { return x >= 14 && y >= 14 ? Index((y - 14) * 8 + x - 14) : Index(); }},
      {"10 top", 10, 20, 1, EdgeMask9,
       [](int x, int y) { return y >= 15 ? Index((y - 15) * 8 + x % 8) : Index(); }},
      {"10 top-right", 10, 20, 2, CornerMask9,
       [](int x, int y) { return y >= 15 && x < 8 ? Index((y - 15) * 8 + 7 - x) : Index(); }},
      {"10 left", 10, 20, 3, EdgeMask9,
       [](int x, int y) { return x >= 15 ? Index((x - 15) * 8 + y % 8) : Index(); }},
      {"10 right", 10, 20, 4, EdgeMask9,
       [](int x, int y) { return x < 8 ? Index((7 - x) * 8 + y % 8) : Index(); }},
      {"10 bottom-left", 10, 20, 5, CornerMask9,
       [](int x, int y) { return x >= 15 && y < 8 ? Index((7 - y) * 8 + x - 15) : Index(); }},
      {"10 bottom", 10, 20, 6, EdgeMask9,
       [](int x, int y) { return y < 8 ? Index((7 - y) * 8 + x % 8) : Index(); }},
      {"10 bottom-right", 10, 20, 7, CornerMask9,
       [](int x, int y) { return x < 8 && y < 8 ? Index(63 - y * 8 - x) : Index(); }},
      {"10 top-left joint", 10, 20, 8, EdgeMask9,
       [](int x, int y) { return y >= 15 ? Index((y - 15) * 8 + x % 8) : Index(); }},
      {"10 left upper joint", 10, 20, 10, EdgeMask9,
       [](int x, int y) { return x >= 15 ? Index((x - 15) * 8 + y % 8) : Index(); }},
      {"10 right upper joint", 10, 20, 11, FadeMask10,
       [](int x, int y) { return x < 8 ? Index((7 - x) * 8 + std::min(y, 7)) : Index(); }},
      {"10 small right upper joint", 10, 5, 11, FadeMask10,
       [](int x, int y) { return Index((7 - x) * 8 + y); }},
      {"10 right lower joint", 10, 20, 13, EdgeMask9,
       [](int x, int y) { return x < 8 ? Index((7 - x) * 8 + y % 8) : Index(); }},
      {"10 bottom-left joint", 10, 20, 14, FadeMask10,
       [](int x, int y) { return y < 8 ? Index((7 - y) * 8 + std::min(x, 7)) : Index(); }},
      {"10 bottom-right joint", 10, 20, 15, EdgeMask9,
       [](int x, int y) { return y < 8 ? Index((7 - y) * 8 + x % 8) : Index(); }},
  };
  for (const auto& c : cases) {
    const Bitmap tile = DrawBorderTile(Style(c.style, c.side), c.tile);
    for (int y = 0; y < c.side; ++y) {
      for (int x = 0; x < c.side; ++x) {
        const Index index = c.index(x, y);
        // The expected weight is read from the mask table itself, so this loop proves position and
        // blending but not the table's contents. The literal 40 after the loop pins one weight.
        const std::uint32_t expected =
            index ? Blended(kBorderRef, kBackRef, c.mask[*index]) : OpaqueColor(kBackRef);
        EXPECT_EQ(tile.Pixel(x, y), expected) << Where(c.name, x, y);
      }
    }
  }
  // The corner's innermost pixel carries the mask's last weight.
  EXPECT_EQ(DrawBorderTile(Style(8, 20), 0).Pixel(19, 19), Blended(kBorderRef, kBackRef, 40));
}

// Works against literal pixels, independently of Blended(). For 200 over 100 at weight 55, 200 *
// 200 / 255 + 100 * 55 / 255 is 178.4, cut to 178 or 0xB2. Red over blue gives 156.9 and 43.1, cut
// to 0x9C and 0x2B.
TEST(BorderTileTest, BlendTruncatesEachChannel) {
  const struct {
    const char* name;
    int style;
    int tile;
    int x, y;
    int borderRef, backRef;
    std::uint32_t pixel;
  } cases[] = {
      // weight 33 (CornerMask12 row 2, column 3): 255 * 33 / 255 comes out
      // just below 33.
      {"black on white", 12, 0, 3, 2, 0x000000, 0xFFFFFF, 0xFF202020},
      // weight 55 (EdgeMask9 row 7)
      {"200 over 100", 9, 1, 0, 7, 0xC8C8C8, 0x646464, 0xFFB2B2B2},
      {"red over blue", 9, 1, 0, 7, 0x0000C8, 0xC80000, 0xFF9C002B},
  };
  for (const auto& c : cases) {
    StyleSettings settings = Style(c.style, 8);
    settings.thumb_border_color = c.borderRef;
    settings.thumb_back_color = c.backRef;
    EXPECT_EQ(DrawBorderTile(settings, c.tile).Pixel(c.x, c.y), c.pixel) << c.name;
  }
}

TEST(BorderTileTest, SideOfZeroOrLessMakesNoBitmap) {
  EXPECT_THROW(DrawBorderTile(Style(1, 0), 0), ImagingError);
  EXPECT_THROW(DrawBorderTile(Style(1, -3), 0), ImagingError);
}

TEST(RenderBorderTileTest, WritesTheTileAsJpeg) {
  const test::TempDir dir;
  AlbumBuilder builder;
  builder.settings = Style(1, 20);
  builder.settings.thumb_border_color = 0x0000C8;  // red
  builder.settings.thumb_back_color = 0xFFFFFF;
  builder.RenderBorderTile(dir / "0.jpg", 0);

  // JPEG is lossy, so the colours are compared with a tolerance. The points are the middle of the
  // left line, the middle of the top line and the centre of the tile.
  const test::Pixels pixels = test::ReadPixels(dir / "0.jpg");
  ASSERT_EQ(pixels.width, 20);
  ASSERT_EQ(pixels.height, 20);
  EXPECT_TRUE(test::PixelNear(pixels, 0, 10, 200, 0, 0));
  EXPECT_TRUE(test::PixelNear(pixels, 10, 0, 200, 0, 0));
  EXPECT_TRUE(test::PixelNear(pixels, 10, 10, 255, 255, 255));
}

TEST(RenderBorderTileTest, QualityIsRaisedToAtLeast95) {
  const test::TempDir dir;
  AlbumBuilder builder;
  builder.settings = Style(9, 16);
  // Each call overwrites the same file and returns its bytes, so equal results mean that the same
  // quality reached the encoder.
  const auto renderAt = [&](int quality) {
    builder.settings.photo_quality = quality;
    builder.RenderBorderTile(dir / "tile.jpg", 0);
    return test::ReadFile(dir / "tile.jpg");
  };
  // 50 is raised to 95 and 300 is lowered to 100. The middle check shows that values between the
  // two limits are not all treated alike.
  EXPECT_EQ(renderAt(50), renderAt(95));
  EXPECT_NE(renderAt(100), renderAt(95));
  EXPECT_EQ(renderAt(300), renderAt(100));
}

TEST(RenderBorderTileTest, WritesNothingWhenTheTileCannotBeMade) {
  const test::TempDir dir;
  AlbumBuilder builder;
  builder.settings = Style(1, 0);
  // DrawBorderTile() throws for a side of 0, but here no exception may escape and no file may
  // appear. The same holds below for a folder that does not exist.
  for (int tile = 0; tile < 16; ++tile) builder.RenderBorderTile(dir / "tile.jpg", tile);
  builder.settings.thumb_border_size = 20;
  builder.RenderBorderTile(dir / "missing/tile.jpg", 0);
  EXPECT_TRUE(test::ListFolder(dir.path()).empty());
}

// Sixteen tiles of a wider frame would cost minutes and gigabytes; such a
// frame is no frame of a real album.
TEST(RenderBorderTileTest, DrawsTheWidestTileAndLeavesOutAWiderOne) {
  const test::TempDir dir;
  // The limit is inclusive: a side of exactly kMaxTileSide is written, and one pixel more returns
  // kLeftOut without creating a file.
  EXPECT_EQ(RenderBorderTile(Style(1, kMaxTileSide), dir / "widest.jpg", 0), WriteStatus::kWritten);
  const test::Pixels widest = test::ReadPixels(dir / "widest.jpg");
  EXPECT_EQ(widest.width, kMaxTileSide);
  EXPECT_EQ(widest.height, kMaxTileSide);

  EXPECT_EQ(RenderBorderTile(Style(1, kMaxTileSide + 1), dir / "wider.jpg", 0),
            WriteStatus::kLeftOut);
  EXPECT_FALSE(test::FileExists(dir / "wider.jpg"));
}

}  // namespace
}  // namespace album

// The navigation button masks against the frame and glyph they must draw.
#include "layouts/buttons/button_masks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace album::buttons {
namespace {

std::uint8_t At(const ButtonMask& mask, int row, int column) {
  return mask[row * ButtonSide + column];
}

ButtonMask MirrorLeftRight(const ButtonMask& mask) {
  ButtonMask mirrored{};
  for (int row = 0; row < ButtonSide; ++row) {
    for (int column = 0; column < ButtonSide; ++column) {
      mirrored[row * ButtonSide + column] = At(mask, row, ButtonSide - 1 - column);
    }
  }
  return mirrored;
}

int Count(const ButtonMask& mask, std::uint8_t value) {
  return static_cast<int>(std::count(mask.begin(), mask.end(), value));
}

// The frame every button shares, row by row; the symbol cells lie inside
// it, in rows 8 to 23, and count as inside here.
std::uint8_t FramePixel(int row, int column) {
  const auto within = [&](int low, int high) { return column >= low && column <= high; };
  const int r = std::min(row, ButtonSide - 1 - row);  // the frame is symmetric
  if (r == 0) return OutsidePixel;
  if (r == 1) return within(3, 28) ? GlyphPixel : OutsidePixel;
  if (r == 2) return within(2, 29) ? GlyphPixel : OutsidePixel;
  if (column == 0 || column == 31) return OutsidePixel;
  if (r == 3) return within(1, 3) || within(28, 30) ? GlyphPixel : InsidePixel;
  return within(1, 2) || within(29, 30) ? GlyphPixel : InsidePixel;
}

struct MaskCase {
  std::string name;
  const ButtonMask& mask;
  int glyph_pixels;
  bool symmetric_top_to_bottom;
};

const MaskCase kMasks[] = {
    {"index", IndexButtonMask, 312, false},      {"first", FirstButtonMask, 360, true},
    {"previous", PreviousButtonMask, 312, true}, {"next", NextButtonMask, 312, true},
    {"last", LastButtonMask, 360, true},
};

TEST(ButtonMasks, EachHasTheFrameItsGlyphCountAndItsSymmetry) {
  for (const MaskCase& c : kMasks) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Count(c.mask, GlyphPixel), c.glyph_pixels);
    EXPECT_EQ(Count(c.mask, OutsidePixel), 136);
    EXPECT_EQ(Count(c.mask, GlyphPixel) + Count(c.mask, InsidePixel) + Count(c.mask, OutsidePixel),
              ButtonSide * ButtonSide);

    int framePixels = 0;
    for (int row = 0; row < ButtonSide; ++row) {
      for (int column = 0; column < ButtonSide; ++column) {
        const std::uint8_t frame = FramePixel(row, column);
        framePixels += frame == GlyphPixel;
        const bool symbolCell = frame == InsidePixel && At(c.mask, row, column) == GlyphPixel;
        if (symbolCell) {
          EXPECT_TRUE(row >= 8 && row <= 23) << "symbol cell at row " << row;
        } else {
          EXPECT_EQ(At(c.mask, row, column), frame) << "row " << row << ", column " << column;
        }
      }
    }
    EXPECT_EQ(framePixels, 216);

    bool symmetric = true;
    for (int row = 0; row < ButtonSide / 2; ++row) {
      for (int column = 0; column < ButtonSide; ++column) {
        symmetric &= At(c.mask, row, column) == At(c.mask, ButtonSide - 1 - row, column);
      }
    }
    EXPECT_EQ(symmetric, c.symmetric_top_to_bottom);
  }
}

TEST(ButtonMasks, OppositeButtonsAreMirrorImages) {
  EXPECT_EQ(MirrorLeftRight(FirstButtonMask), LastButtonMask);
  EXPECT_EQ(MirrorLeftRight(NextButtonMask), PreviousButtonMask);
}

// The index arrow points up: a head widening downwards over a narrow shaft.
TEST(ButtonMasks, IndexArrowPointsUp) {
  const auto symbolCells = [](int row) {
    int cells = 0;
    for (int column = 3; column <= 28; ++column) cells += At(IndexButtonMask, row, column) == 0;
    return cells;
  };
  const int expected[] = {0, 2, 4, 6, 8, 10, 12, 14, 16, 4, 4, 4, 4, 4, 4, 0};
  for (int row = 8; row <= 23; ++row) {
    EXPECT_EQ(symbolCells(row), expected[row - 8]) << "row " << row;
  }
  for (int row = 17; row <= 22; ++row) {
    for (int column = 14; column <= 17; ++column) EXPECT_EQ(At(IndexButtonMask, row, column), 0);
  }
}

}  // namespace
}  // namespace album::buttons

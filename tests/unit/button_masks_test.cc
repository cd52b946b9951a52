// The navigation button masks against the frame and glyph they must draw.
#include "layouts/buttons/button_masks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace album::buttons {
namespace {

// Masks are stored row after row, so one row down is kButtonSide cells on. Nothing checks the
// range here; callers keep row and column within 0 to kButtonSide - 1.
std::uint8_t At(const ButtonMask& mask, int row, int column) {
  return mask[row * kButtonSide + column];
}

ButtonMask MirrorLeftRight(const ButtonMask& mask) {
  ButtonMask mirrored{};
  for (int row = 0; row < kButtonSide; ++row) {
    for (int column = 0; column < kButtonSide; ++column) {
      mirrored[row * kButtonSide + column] = At(mask, row, kButtonSide - 1 - column);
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
  // Both bounds are included. The literal columns in this function, up to 31, fit a side of 32
  // only.
  const auto within = [&](int low, int high) { return column >= low && column <= high; };
  // Folds the lower half onto the upper one, so row 29 is judged as row 2.
  const int r = std::min(row, kButtonSide - 1 - row);  // the frame is symmetric
  if (r == 0) return kOutsidePixel;
  if (r == 1) return within(3, 28) ? kGlyphPixel : kOutsidePixel;
  if (r == 2) return within(2, 29) ? kGlyphPixel : kOutsidePixel;
  if (column == 0 || column == 31) return kOutsidePixel;
  if (r == 3) return within(1, 3) || within(28, 30) ? kGlyphPixel : kInsidePixel;
  return within(1, 2) || within(29, 30) ? kGlyphPixel : kInsidePixel;
}

struct MaskCase {
  std::string name;
  const ButtonMask& mask;
  // Counts frame and symbol together: 312 is 216 frame cells plus 96 symbol cells.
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
    EXPECT_EQ(Count(c.mask, kGlyphPixel), c.glyph_pixels);
    EXPECT_EQ(Count(c.mask, kOutsidePixel), 136);
    // The sum reaches the full cell count only if no cell holds a fourth value.
    EXPECT_EQ(
        Count(c.mask, kGlyphPixel) + Count(c.mask, kInsidePixel) + Count(c.mask, kOutsidePixel),
        kButtonSide * kButtonSide);

    int framePixels = 0;
    for (int row = 0; row < kButtonSide; ++row) {
      for (int column = 0; column < kButtonSide; ++column) {
        const std::uint8_t frame = FramePixel(row, column);
        framePixels += frame == kGlyphPixel;
        // A glyph cell where the bare frame has an inside cell belongs to the symbol. All other
        // cells must equal the frame exactly.
        const bool symbolCell = frame == kInsidePixel && At(c.mask, row, column) == kGlyphPixel;
        if (symbolCell) {
          EXPECT_TRUE(row >= 8 && row <= 23) << "symbol cell at row " << row;
        } else {
          EXPECT_EQ(At(c.mask, row, column), frame) << "row " << row << ", column " << column;
        }
      }
    }
    // Checks FramePixel() itself: rows 1 to 15 give 26 + 28 + 6 + 12 * 4 = 108 cells, and the
    // lower half doubles that.
    EXPECT_EQ(framePixels, 216);

    bool symmetric = true;
    for (int row = 0; row < kButtonSide / 2; ++row) {
      for (int column = 0; column < kButtonSide; ++column) {
        symmetric &= At(c.mask, row, column) == At(c.mask, kButtonSide - 1 - row, column);
      }
    }
    // Compared with the expected flag, so a symmetric index arrow would fail as well.
    EXPECT_EQ(symmetric, c.symmetric_top_to_bottom);
  }
}

TEST(ButtonMasks, OppositeButtonsAreMirrorImages) {
  EXPECT_EQ(MirrorLeftRight(FirstButtonMask), LastButtonMask);
  EXPECT_EQ(MirrorLeftRight(NextButtonMask), PreviousButtonMask);
}

// The index arrow points up: a head widening downwards over a narrow shaft.
TEST(ButtonMasks, IndexArrowPointsUp) {
  // Columns 3 to 28 leave out the frame's side bars at 1, 2, 29 and 30.
  const auto symbolCells = [](int row) {
    int cells = 0;
    for (int column = 3; column <= 28; ++column) cells += At(IndexButtonMask, row, column) == 0;
    return cells;
  };
  // Rows 8 to 23 in order; they add up to 72 for the head and 24 for the shaft.
  const int expected[] = {0, 2, 4, 6, 8, 10, 12, 14, 16, 4, 4, 4, 4, 4, 4, 0};
  for (int row = 8; row <= 23; ++row) {
    EXPECT_EQ(symbolCells(row), expected[row - 8]) << "row " << row;
  }
  // With four cells counted per row, this fixes the shaft to the centre columns.
  for (int row = 17; row <= 22; ++row) {
    for (int column = 14; column <= 17; ++column) EXPECT_EQ(At(IndexButtonMask, row, column), 0);
  }
}

}  // namespace
}  // namespace album::buttons

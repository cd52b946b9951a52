/*
 * Checks how MainImageBlock and FramedThumbnailCell wrap a cell in frame pieces, and which sizes
 * they leave in the StyleSettings they are given. The pieces are one-line templates whose markers
 * print the values in force when they are expanded, so one string comparison covers both the order
 * of the pieces and the sizes. The settings carry state from call to call: a thumbnail cell works
 * out the table width from the thumbnail width the call before left there, so the order of calls
 * matters.
 */
#include "core/frames.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace album {
namespace {

// One-line pieces that name themselves and show the sizes a frame carries.
constexpr std::array<std::string_view, 1> kTop8 = {
    "top8 %%IMAGE_WIDTH%%x%%IMAGE_HEIGHT%% %%THUMB_WIDTH%%x%%THUMB_HEIGHT%% "
    "t%%TableWidth%% n%%PhotoCount%%"};
constexpr std::array<std::string_view, 1> kBottom8 = {"bottom8"};
constexpr std::array<std::string_view, 1> kTop16 = {
    "top16 %%IMAGE_WIDTH%%x%%IMAGE_HEIGHT%% %%THUMB_WIDTH%%x%%THUMB_HEIGHT%% "
    "r%%BORDER_SIZE_REGULATION%% t%%TableWidth%% n%%PhotoCount%%"};
constexpr std::array<std::string_view, 1> kLeft16 = {"left16"};
constexpr std::array<std::string_view, 1> kRight16 = {"right16"};
constexpr std::array<std::string_view, 1> kBottom16 = {"bottom16"};
// The pieces go in by position, and all six are arrays of one string_view, so swapping two would
// still compile and show only in the compared strings.
const FrameArrays kFrame = {kTop8, kBottom8, kTop16, kLeft16, kRight16, kBottom16};

constexpr std::string_view kPlainCell = "<plain %%PhotoTitle%%>";
constexpr std::string_view kFramedCell = "<framed %%PhotoTitle%%>";

// The image size of 7 x 8 matches no photo here: a thumbnail frame prints it unchanged, while a
// main image frame replaces it with a size taken from the photo.
StyleSettings FramingStyle(int border, int style) {
  StyleSettings s;
  s.thumb_border_size = border;
  s.thumb_style = style;
  s.image_width = 7;
  s.image_height = 8;
  s.values.PhotoTitle = std::string("Dune");
  return s;
}

PhotoRecord Photo(int imageWidth, int imageHeight, int thumbWidth, int thumbHeight) {
  PhotoRecord photo;
  photo.image_width = imageWidth;
  photo.image_height = imageHeight;
  photo.thumb_width = thumbWidth;
  photo.thumb_height = thumbHeight;
  return photo;
}

TEST(MainImageBlock, WithoutBorderIsThePlainCellAndChangesNothing) {
  StyleSettings settings = FramingStyle(0, 10);
  // A value the call would overwrite if it stored any size. Style 10 would give sixteen tiles, so
  // the zero border alone decides for the plain cell.
  settings.values.IMAGE_WIDTH = std::string("old");
  const StyleSettings before = settings;
  EXPECT_EQ(MainImageBlock(settings, Photo(100, 80, 0, 0), 3, kFrame, kPlainCell, kFramedCell),
            "<plain Dune>");
  EXPECT_EQ(settings, before);
}

TEST(MainImageBlock, FramesInEightOrSixteenTilesByStyle) {
  struct Case {
    int style;
    bool sixteen;
  };
  const std::vector<Case> cases = {{3, true},  {4, true},   {10, true},  {0, false}, {1, false},
                                   {2, false}, {11, false}, {14, false}, {-1, false}};
  for (const Case& c : cases) {
    StyleSettings settings = FramingStyle(5, c.style);
    const std::string block =
        MainImageBlock(settings, Photo(100, 80, 0, 0), 3, kFrame, kPlainCell, kFramedCell);
    // With sixteen tiles the border of 5 comes off both sides of the picture, 100 - 2 * 5 = 90 and
    // 80 - 2 * 5 = 70; with eight the photo's size stays whole.
    const std::string expected =
        c.sixteen ? "\ntop16 90x70 0x0 r0 t0 n3\nleft16\n<framed Dune>right16\nbottom16\n"
                  : "\ntop8 100x80 0x0 t0 n3\n<framed Dune>bottom8\n";
    EXPECT_EQ(block, expected) << "style " << c.style;
  }
}

// A border of 45 takes 90 from each side: 100 becomes 10 and 80 becomes -10, and the negative
// height is stored and printed as it is.
TEST(MainImageBlock, SixteenTileSizesAreNotClamped) {
  StyleSettings settings = FramingStyle(45, 10);
  MainImageBlock(settings, Photo(100, 80, 0, 0), 1, kFrame, kPlainCell, kFramedCell);
  EXPECT_EQ(settings.image_width, 10);
  EXPECT_EQ(settings.image_height, -10);
  EXPECT_EQ(settings.values.IMAGE_WIDTH, "10");
  EXPECT_EQ(settings.values.IMAGE_HEIGHT, "-10");
}

TEST(FramedThumbnailCell, EightTileCellIsLeftUnexpanded) {
  StyleSettings settings = FramingStyle(10, 1);
  settings.table_width = 50;
  settings.thumb_width = 120;
  settings.thumb_height = 90;
  const std::string cell =
      FramedThumbnailCell(settings, Photo(0, 0, 80, 60), 4, kFrame, kFramedCell);
  EXPECT_EQ(cell, "\n" + std::string(kTop8[0]) + "\n<framed %%PhotoTitle%%>bottom8\n");
  // The width of 120 from before the call plus two borders of 10; the photo's own 80 is stored
  // only afterwards.
  EXPECT_EQ(settings.table_width, 140);
  EXPECT_EQ(settings.thumb_width, 80);
  EXPECT_EQ(settings.thumb_height, 60);
  EXPECT_EQ(settings.values.TableWidth, "140");
  EXPECT_EQ(settings.values.THUMB_WIDTH, "80");
  EXPECT_EQ(settings.values.THUMB_HEIGHT, "60");
  EXPECT_EQ(settings.values.PhotoCount, "4");
}

TEST(FramedThumbnailCell, RaisesTheTableWidthFromThePreviousThumbnailWidth) {
  StyleSettings settings = FramingStyle(10, 1);
  settings.table_width = 50;
  settings.thumb_width = 100;
  // The table width only grows: 100 + 20 = 120 replaces 50, then 120 + 20 = 140, while 80 + 20 =
  // 100 is below 140 and changes nothing.
  const std::vector<std::pair<PhotoRecord, int>> cells = {
      {Photo(0, 0, 120, 90), 120}, {Photo(0, 0, 80, 60), 140}, {Photo(0, 0, 50, 40), 140}};
  for (const auto& [photo, tableWidth] : cells) {
    FramedThumbnailCell(settings, photo, 3, kFrame, kFramedCell);
    EXPECT_EQ(settings.table_width, tableWidth) << photo.thumb_width;
  }
}

TEST(FramedThumbnailCell, SixteenTileCellShrinksByTheRegulationAndRestores) {
  struct Case {
    int border;
    int thumbWidth;
    int thumbHeight;
    const char* shown;
  };
  // In these rows the regulation is a third of the shorter side, rounded down, and comes off
  // twice: for 100 x 20 it is 20 / 3 = 6, which leaves 88 x 8.
  const std::vector<Case> cases = {
      {20, 100, 30, "80x10 r10"},
      {20, 45, 90, "15x60 r15"},
      {10, 100, 20, "88x8 r6"},
      {10, 0, 0, "0x0 r0"},
  };
  for (const Case& c : cases) {
    StyleSettings settings = FramingStyle(c.border, 10);
    settings.table_width = 0;
    settings.thumb_width = 100;
    const std::string cell = FramedThumbnailCell(settings, Photo(0, 0, c.thumbWidth, c.thumbHeight),
                                                 2, kFrame, kFramedCell);
    const std::string tableWidth = std::to_string(100 + 2 * c.border);
    EXPECT_EQ(cell, "\ntop16 7x8 " + std::string(c.shown) + " t" + tableWidth +
                        " n2\nleft16\n<framed Dune>right16\nbottom16\n");
    // The reduced size serves the frame alone; the settings end with the photo's full size, which
    // the next cell's table width builds on.
    EXPECT_EQ(settings.thumb_width, c.thumbWidth);
    EXPECT_EQ(settings.thumb_height, c.thumbHeight);
    EXPECT_EQ(settings.values.THUMB_WIDTH, std::to_string(c.thumbWidth));
    EXPECT_EQ(settings.values.THUMB_HEIGHT, std::to_string(c.thumbHeight));
  }
}

// Unlike the eight-tile cell, this one is expanded within the call, so a title that is empty now
// leaves an empty alt text and no marker.
TEST(FramedThumbnailCell, SixteenTileCellTakesThePhotoValuesCurrentNow) {
  StyleSettings settings = FramingStyle(10, 3);
  settings.values.PhotoTitle.clear();
  const std::string cell =
      FramedThumbnailCell(settings, Photo(0, 0, 60, 60), 1, kFrame, "<img alt=\"%%PhotoTitle%%\">");
  EXPECT_NE(cell.find("<img alt=\"\">"), std::string::npos) << cell;
}

}  // namespace
}  // namespace album

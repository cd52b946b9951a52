#include "core/platform/shrunk_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/platform/imaging.h"

namespace album {
namespace {

// A width x height picture whose pixel (x, y) is (x + 10 y, 2 x, 100 + y).
std::vector<std::uint8_t> Picture(int width, int height) {
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bytes.push_back(static_cast<std::uint8_t>(x + 10 * y));
      bytes.push_back(static_cast<std::uint8_t>(2 * x));
      bytes.push_back(static_cast<std::uint8_t>(100 + y));
    }
  }
  return bytes;
}

// Adds the part of `picture` (`pictureWidth` pixels across) at (left, top).
void AddPart(ShrunkPicture& sample, const std::vector<std::uint8_t>& picture, int pictureWidth,
             int left, int top, int width, int height) {
  const std::size_t stride = static_cast<std::size_t>(pictureWidth) * 3;
  sample.Add(left, top, width, height, picture.data() + top * stride + left * 3, stride);
}

TEST(ShrunkPictureTest, AveragesEveryWholeCellRoundedAndDropsTheCutOnes) {
  const std::vector<std::uint8_t> picture = Picture(5, 3);
  ShrunkPicture sample(5, 3, 2);
  // Parts of any shape in any order. Row 2 and column 4 make no whole cell,
  // as a JPEG decoder shrinking by 2 drops them too.
  AddPart(sample, picture, 5, 3, 0, 2, 3);
  AddPart(sample, picture, 5, 0, 1, 3, 2);
  EXPECT_FALSE(sample.complete());
  AddPart(sample, picture, 5, 0, 0, 3, 1);

  ASSERT_TRUE(sample.complete());
  EXPECT_EQ(sample.columns(), 2);
  EXPECT_EQ(sample.rows(), 1);
  const std::vector<std::uint8_t> cells(sample.pixels().begin(), sample.pixels().end());
  // x 0-1: reds 0 1 10 11 (5.5 rounds up), greens 0 2 0 2, blues 100 100 101 101;
  // x 2-3: reds 2 3 12 13, greens 4 6 4 6.
  EXPECT_EQ(cells, (std::vector<std::uint8_t>{6, 1, 101, 8, 5, 101}));
}

TEST(ShrunkPictureTest, ReadsRowsAStrideApart) {
  const std::vector<std::uint8_t> picture = Picture(4, 4);
  ShrunkPicture whole(4, 4, 4);
  whole.Add(0, 0, 4, 4, picture.data(), 12);
  // Every other row of a buffer: a stride of two rows.
  ShrunkPicture strided(4, 2, 2);
  strided.Add(0, 0, 4, 2, picture.data(), 24);
  ASSERT_TRUE(whole.complete());
  ASSERT_TRUE(strided.complete());
  // Rows 0 and 2: reds 0 1 20 21, greens 0 2, blues 100 102.
  EXPECT_EQ(std::vector<std::uint8_t>(strided.pixels().begin(), strided.pixels().begin() + 3),
            (std::vector<std::uint8_t>{11, 1, 101}));
  // All 16: reds 0..3 + 10..13 + 20..23 + 30..33 (mean 16.5), greens 0..6 (3), blues 101.5.
  EXPECT_EQ(std::vector<std::uint8_t>(whole.pixels().begin(), whole.pixels().end()),
            (std::vector<std::uint8_t>{17, 3, 102}));
}

TEST(ShrunkPictureTest, IsCompleteOnlyWhenEveryPixelCameOnce) {
  const std::vector<std::uint8_t> picture = Picture(6, 5);
  ShrunkPicture missing(6, 5, 2);
  AddPart(missing, picture, 6, 0, 0, 6, 3);
  AddPart(missing, picture, 6, 0, 4, 6, 1);  // no row 3
  EXPECT_FALSE(missing.complete());

  ShrunkPicture twice(6, 5, 2);
  AddPart(twice, picture, 6, 0, 0, 6, 5);
  AddPart(twice, picture, 6, 2, 1, 2, 2);
  EXPECT_FALSE(twice.complete());

  ShrunkPicture outside(6, 5, 2);
  AddPart(outside, picture, 6, 0, 0, 6, 5);
  outside.Add(4, 0, 3, 1, picture.data(), 18);
  EXPECT_FALSE(outside.complete());
}

TEST(ShrunkPictureTest, RefusesFactorsAndSizesItCannotHold) {
  EXPECT_THROW(ShrunkPicture(10, 10, 1), ImagingError);
  EXPECT_THROW(ShrunkPicture(10, 10, 9), ImagingError);
  EXPECT_THROW(ShrunkPicture(0, 10, 2), ImagingError);
  EXPECT_THROW(ShrunkPicture(10, -1, 2), ImagingError);
  EXPECT_THROW(ShrunkPicture(1 << 15, 1 << 14, 2), ImagingError);  // past kMaxImagePixels
  EXPECT_THROW(ShrunkPicture(7, 20, 8), ImagingError);             // not one whole cell
  EXPECT_EQ(ShrunkPicture(17, 9, 8).columns(), 2);
}

}  // namespace
}  // namespace album

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "layouts/gallery/gallery_page.h"

namespace album::gallery {
namespace {

struct WindowCase {
  int photo_index;
  int photo_count;
  int rows;
  int columns;
  ThumbWindow expected;
};

TEST(ThumbWindow, StartsHalfATableBeforeThePhotoInsideTheAlbum) {
  const std::vector<WindowCase> cases = {
      {0, 20, 2, 3, {0, 6}},   // held at the album's start
      {7, 20, 2, 3, {4, 10}},  // the photo at position 3 = 6 / 2
      {10, 20, 2, 3, {7, 13}},
      {18, 20, 2, 3, {14, 20}},  // held at the album's end
      {5, 20, 1, 3, {4, 7}},     // an odd table: the photo in the middle
      {2, 4, 3, 3, {0, 4}},      // fewer photos than cells
      {0, 1, 2, 3, {0, 1}},
      {10, 20, 1, 1, {10, 11}},
      {5, 20, INT_MAX, INT_MAX, {0, 20}},  // no overflow
      {5, 20, 0, 3, {5, 5}},               // no cells, nothing shown
      {5, 20, 3, 0, {5, 5}},
      {5, 20, -2, -3, {2, 2}},    // the start of a table of 6
      {5, 20, 3, -1, {6, 6}},     // half of -3 cells after the photo
      {19, 20, 3, -1, {20, 20}},  // beyond the album: held at its end
      {5, 20, INT_MAX, INT_MIN, {20, 20}},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "photo " << c.photo_index << " of " << c.photo_count << ", "
                                    << c.rows << " x " << c.columns);
    EXPECT_EQ(ComputeThumbWindow(c.photo_index, c.photo_count, c.rows, c.columns), c.expected);
  }
}

}  // namespace
}  // namespace album::gallery

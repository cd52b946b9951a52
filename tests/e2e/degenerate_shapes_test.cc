// Photos of extreme shapes: a sliver of a picture still gets a thumbnail of
// at least a pixel a side, as its pages show it; a picture wider or taller
// than a JPEG file can hold is a photo that cannot be read.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/album_run.h"
#include "tests/support/test_support.h"

namespace album::test {
namespace {

struct Shape {
  const char* name;
  int width;
  int height;
  bool readable;
};

void PrintTo(const Shape& shape, std::ostream* os) {
  *os << shape.name;
}

// The thumbnail size a page's caption shows for photo "P<index>", whose
// title names it; empty when the page shows none.
std::string CaptionSize(const std::string& page, int index) {
  const std::regex caption("<div align=\"center\">P" + std::to_string(index) +
                           " (-?\\d+x-?\\d+)</div>");
  std::smatch found;
  return std::regex_search(page, found, caption) ? found[1].str() : std::string();
}

std::string SizeText(const Pixels& picture) {
  return std::to_string(picture.width) + "x" + std::to_string(picture.height);
}

class DegenerateShapeTest : public testing::TestWithParam<Shape> {};

// Beside the shape, a photo whose source is missing: a photo that cannot be
// read shows the sizes it shows.
TEST_P(DegenerateShapeTest, GivesAThumbnailOfAPixelOrMoreOrNoImages) {
  const Shape& shape = GetParam();
  const AlbumRun run("stripalbum");
  // PNG: a JPEG holds no side above 65,500.
  run.AddSource("shape.png", shape.width, shape.height);
  const std::string title = " %%THUMB_WIDTH%%x%%THUMB_HEIGHT%%";
  const TestConfig config{.title = "Trip",
                          .desc = "",
                          .photos = {{"P0" + title, "shape.png"}, {"P1" + title, "missing.png"}},
                          .style = DefaultStyleWith({{"thumb_type", "1"},
                                                     {"thumb_width", "160"},
                                                     {"thumb_height", "120"},
                                                     {"thumb_style", "1"},
                                                     {"thumb_border_size", "2"}})};

  ASSERT_EQ(run.Run(config), 0);

  const std::string page = run.Page("index.htm");
  if (!shape.readable) {
    EXPECT_FALSE(FileExists(run.AlbumPath("images/0.jpg")));
    EXPECT_FALSE(FileExists(run.AlbumPath("thumbs/0.jpg")));
    EXPECT_EQ(CaptionSize(page, 0), CaptionSize(page, 1)) << "sizes recorded";
    return;
  }
  const Pixels main = ReadPixels(run.AlbumPath("images/0.jpg"));
  EXPECT_EQ(main.width, shape.width);
  EXPECT_EQ(main.height, shape.height);
  const Pixels thumbnail = ReadPixels(run.AlbumPath("thumbs/0.jpg"));
  ASSERT_GE(thumbnail.width, 1) << "no thumbnail";
  EXPECT_GE(thumbnail.height, 1);
  EXPECT_EQ(CaptionSize(page, 0), SizeText(thumbnail));
}

INSTANTIATE_TEST_SUITE_P(Shapes, DegenerateShapeTest,
                         testing::Values(Shape{"1 x 500", 1, 500, true},
                                         Shape{"500 x 1", 500, 1, true},
                                         Shape{"65500 x 4", 65500, 4, true},
                                         Shape{"65501 x 4", 65501, 4, false},
                                         Shape{"4 x 65501", 4, 65501, false}),
                         ByCaseName);

}  // namespace
}  // namespace album::test

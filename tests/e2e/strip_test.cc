// stripalbum pages: the thumbnail window and the numbered navigation (whole
// pages: gallery_test.cc).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/gallery_album.h"

namespace album::test {
namespace {

const ThumbTableLines kTable{.row_open = "      <tr>",
                             .row_close = "      </tr>",
                             .spacer = "",
                             .empty_cell = "       <td>&nbsp;</td>"};

class StripWindowTest : public testing::TestWithParam<WindowCase> {};

TEST_P(StripWindowTest, ShowsTheThumbnailsAroundThePhoto) {
  ExpectThumbnailWindow("stripalbum", GetParam(), kTable);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, StripWindowTest,
    testing::Values(WindowCase{20,
                               2,
                               3,
                               {{"index.htm", "[ 0 1 2 ] [ 3 4 5 ]"},
                                {"index-7.htm", "[ 4 5 6 ] [ 7 8 9 ]"},
                                {"index-18.htm", "[ 14 15 16 ] [ 17 18 19 ]"}}},
                    // The table ends with the row that holds the last photo.
                    WindowCase{4,
                               3,
                               3,
                               {{"index.htm", "[ 0 1 2 ] [ 3 e e ]"},
                                {"index-3.htm", "[ 0 1 2 ] [ 3 e e ]"}}},
                    WindowCase{3, 0, 3, {{"index-1.htm", ""}}},
                    WindowCase{3, 3, 0, {{"index-1.htm", "[ ] [ ] [ ]"}}},
                    // No cells, but the rows count on from where a table of -3 cells
                    // would start: half of it after the photo, past the last photo here.
                    WindowCase{3, 3, -1, {{"index.htm", "[ ] [ ] [ ]"}, {"index-2.htm", "[ ]"}}}),
    WindowCaseName);

// The photo's own values come back after the table, even an empty one.
TEST(StripAlbum, EmptyThumbnailTableKeepsThePhotoBelow) {
  const AlbumRun album("stripalbum");
  album.AddSource("a.png", 40, 30);
  ASSERT_EQ(album.Run(GalleryConfig(3, "a.png", {{"table_rows", "0"}})), 0);
  const std::string page = album.Page("index-1.htm");
  EXPECT_NE(page.find(R"(bordercolor="#808080">)"
                      "\r\n      </table>\r\n"),
            std::string::npos);
  EXPECT_NE(page.find(R"(   <td align="center"><img border="0" alt="P1" src="images/1.jpg"></td>)"),
            std::string::npos);
}

const NavigationLines kNavigation{
    .link = std::regex(R"re(    &nbsp;<a href="([^"]+)">([^<]+)</a>&nbsp;)re"),
    .current = std::regex(R"(    &nbsp;<b>(\d+)</b>&nbsp;)"),
    .ellipsis = "    &nbsp;...&nbsp;"};

// Four pages each way; those at the radius give way to an ellipsis.
TEST(StripAlbum, NavigatesToThePagesNearby) {
  const AlbumRun album("stripalbum");
  album.AddSource("a.png", 40, 30);
  ASSERT_EQ(album.Run(GalleryConfig(12, "a.png")), 0);
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"index-2.htm",
       {"Home", "Prev>index-1.htm", "1>index.htm", "2>index-1.htm", "[3]", "4>index-3.htm",
        "5>index-4.htm", "6>index-5.htm", "...", "Next>index-3.htm"}},
      {"index-4.htm",
       {"Home", "Prev>index-3.htm", "...", "2>index-1.htm", "3>index-2.htm", "4>index-3.htm", "[5]",
        "6>index-5.htm", "7>index-6.htm", "8>index-7.htm", "...", "Next>index-5.htm"}},
      {"index-6.htm",
       {"Home", "Prev>index-5.htm", "...", "4>index-3.htm", "5>index-4.htm", "6>index-5.htm", "[7]",
        "8>index-7.htm", "9>index-8.htm", "10>index-9.htm", "...", "Next>index-7.htm"}},
      {"index-11.htm",
       {"Home", "Prev>index-10.htm", "...", "9>index-8.htm", "10>index-9.htm", "11>index-10.htm",
        "[12]"}},
  };
  for (const auto& [page, tokens] : cases) {
    SCOPED_TRACE(page);
    EXPECT_EQ(NavigationTokens(album.Page(page), kNavigation), tokens);
  }
}

TEST(StripAlbum, SinglePhotoNavigatesHomeOnly) {
  const AlbumRun album("stripalbum");
  album.AddSource("a.png", 40, 30);
  ASSERT_EQ(album.Run(GalleryConfig(1, "a.png")), 0);
  EXPECT_EQ(NavigationTokens(album.Page("index.htm"), kNavigation),
            std::vector<std::string>{"Home"});
}

}  // namespace
}  // namespace album::test

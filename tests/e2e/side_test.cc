// sidealbum pages: the thumbnail window with its spacer cells and the
// numbered navigation (whole pages: gallery_test.cc).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/gallery_album.h"

namespace album::test {
namespace {

// Checks two parts of a sidealbum photo page: the table of thumbnails around the current photo,
// and the row of numbered links. The table lines here and the navigation patterns further down
// describe the markup to shared helpers, so the expectations can be written as short tokens
// instead of HTML. Each test makes its own album and reads pages from it.
const ThumbTableLines kTable{.row_open = R"(      <tr valign="top">)",
                             .row_close = "       </tr>",
                             .spacer = R"(       <td align="center" >&nbsp;&nbsp;</td>)",
                             .empty_cell = "       <td>&nbsp;</td>"};

// A spacer before every cell and after the last of each row.
class SideWindowTest : public testing::TestWithParam<WindowCase> {};

TEST_P(SideWindowTest, ShowsTheThumbnailsAroundThePhoto) {
  ExpectThumbnailWindow("sidealbum", GetParam(), kTable);
}

// The first three numbers are photos, rows and columns; in the tokens, s is a spacer, e an empty
// cell and brackets enclose a row. With 20 photos and six cells, photo 7 starts the window at 7 -
// 3 = 4, while photo 18 starts it at 20 - 6 = 14 so that it stays full. Four photos fill only two
// of three rows.
INSTANTIATE_TEST_SUITE_P(
    Tables, SideWindowTest,
    testing::Values(WindowCase{20,
                               2,
                               3,
                               {{"index.htm", "[ s 0 s 1 s 2 s ] [ s 3 s 4 s 5 s ]"},
                                {"index-7.htm", "[ s 4 s 5 s 6 s ] [ s 7 s 8 s 9 s ]"},
                                {"index-18.htm", "[ s 14 s 15 s 16 s ] [ s 17 s 18 s 19 s ]"}}},
                    WindowCase{4,
                               3,
                               3,
                               {{"index.htm", "[ s 0 s 1 s 2 s ] [ s 3 s e s e s ]"},
                                {"index-3.htm", "[ s 0 s 1 s 2 s ] [ s 3 s e s e s ]"}}},
                    WindowCase{3, 0, 3, {{"index-1.htm", ""}}},
                    WindowCase{3, 3, 0, {{"index-1.htm", "[ ] [ ] [ ]"}}}),
    WindowCaseName);

// The closing tag must follow the opening line directly, so even a blank line between them fails.
TEST(SideAlbum, NoTableRowsLeaveAnEmptyInnerTable) {
  const AlbumRun album("sidealbum");
  album.AddSource("a.png", 40, 30);
  ASSERT_EQ(album.Run(GalleryConfig(3, "a.png", {{"table_rows", "0"}})), 0);
  EXPECT_NE(
      album.Page("index-1.htm")
          .find(
              R"(      <table border="1" cellspacing="0" cellpadding="0" bgcolor="#c0c0c0" bordercolor="#808080">)"
              "\r\n      </table>\r\n"),
      std::string::npos);
}

// The link pattern needs the re delimiter because it contains )" itself, which would end a plain
// raw string.
const NavigationLines kNavigation{.link = std::regex(R"re(    <a href="([^"]+)">([^<]+)</a>)re"),
                                  .current = std::regex(R"(    &nbsp;<b>(\d+)</b>&nbsp;)"),
                                  .ellipsis = ""};

// Four pages each way, all numbered.
TEST(SideAlbum, NavigatesToThePagesNearby) {
  const AlbumRun album("sidealbum");
  album.AddSource("a.png", 40, 30);
  ASSERT_EQ(album.Run(GalleryConfig(12, "a.png")), 0);
  // Labels count from 1 but file names from 0, so label 8 leads to index-7.htm. Page 7 of 12 shows
  // 3 to 11; the first page has no Prev and is not given extra numbers after 5.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"index.htm",
       {"Home", "[1]", "2>index-1.htm", "3>index-2.htm", "4>index-3.htm", "5>index-4.htm",
        "Next>index-1.htm"}},
      {"index-6.htm",
       {"Home", "Prev>index-5.htm", "3>index-2.htm", "4>index-3.htm", "5>index-4.htm",
        "6>index-5.htm", "[7]", "8>index-7.htm", "9>index-8.htm", "10>index-9.htm",
        "11>index-10.htm", "Next>index-7.htm"}},
  };
  for (const auto& [page, tokens] : cases) {
    SCOPED_TRACE(page);
    EXPECT_EQ(NavigationTokens(album.Page(page), kNavigation), tokens);
  }
}

}  // namespace
}  // namespace album::test

// buttonalbum end to end: the real program on small generated collections.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/config_document.h"
#include "layouts/buttons/button_masks.h"
#include "tests/support/album_run.h"
#include "tests/support/test_support.h"

namespace album::test {
namespace {

namespace fs = std::filesystem;

// A buttonalbum run whose images folder holds three small sources of known
// sizes.
class ButtonAlbum : public AlbumRun {
 public:
  ButtonAlbum() : AlbumRun("buttonalbum") {
    AddSource("wide.png", 40, 30, {200, 40, 40});
    AddSource("tall.png", 30, 40, {40, 200, 40});
    AddSource("strip.png", 160, 40, {40, 40, 200});
  }
};

// Titles count from 0 and the sources repeat in turn: Photos(4) gives "Photo 0" to "Photo 3" on
// wide, tall, strip and wide again.
std::vector<TestPhoto> Photos(int count) {
  const char* sources[] = {"wide.png", "tall.png", "strip.png"};
  std::vector<TestPhoto> photos;
  for (int i = 0; i < count; ++i) photos.push_back({"Photo " + std::to_string(i), sources[i % 3]});
  return photos;
}

// `index_pages` names the index files expected in the album's root beside the entries that every
// case shares.
struct FileSetCase {
  int photos;
  std::vector<std::string> index_pages;
};

// GoogleTest finds this by argument lookup and uses it in its messages; without it a case would
// print as raw bytes.
void PrintTo(const FileSetCase& c, std::ostream* os) {
  *os << c.photos << " photos";
}

class ButtonFileSetTest : public testing::TestWithParam<FileSetCase> {};

TEST_P(ButtonFileSetTest, WritesTheFilesOfEveryPhotoAndAsManyIndexPagesAsTheTableNeeds) {
  const FileSetCase& c = GetParam();
  const ButtonAlbum album;
  // Framed, so that the tiles have a side and are written.
  ASSERT_EQ(album.Run({"Coast", "", Photos(c.photos),
                       DefaultStyleWith({{"thumb_style", "1"}, {"thumb_border_size", "4"}})}),
            0);

  // Whole listings are compared, so a file too many fails the test as surely as a missing one.
  EXPECT_EQ(
      ListFolder(album.AlbumPath("")),
      RootEntries({"advanced", "album.xml", "border", "images", "pages", "thumbs"}, c.index_pages));
  EXPECT_EQ(ListFolder(album.AlbumPath("images")), Numbered(c.photos, ".jpg"));
  EXPECT_EQ(ListFolder(album.AlbumPath("thumbs")), Numbered(c.photos, ".jpg"));
  EXPECT_EQ(ListFolder(album.AlbumPath("pages")), Numbered(c.photos, ".htm"));
  // The sixteen tiles and the five buttons do not depend on the number of photos; the case with
  // none expects them as well.
  EXPECT_EQ(ListFolder(album.AlbumPath("border")), Numbered(16, ".jpg"));
  EXPECT_EQ(
      ListFolder(album.AlbumPath("advanced")),
      (std::vector<std::string>{"first.jpg", "index.jpg", "last.jpg", "next.jpg", "previous.jpg"}));
  EXPECT_FALSE(FileExists(album.ConfigPath()));
}

// The counts pin the default table at six photos a page: seven need a second page, while twelve
// still fit on two. An album without photos gets no index page at all.
INSTANTIATE_TEST_SUITE_P(PhotoCounts, ButtonFileSetTest,
                         testing::Values(FileSetCase{0, {}}, FileSetCase{1, {"index.htm"}},
                                         FileSetCase{7, {"index-1.htm", "index.htm"}},
                                         FileSetCase{12, {"index-1.htm", "index.htm"}}),
                         [](const testing::TestParamInfo<FileSetCase>& info) {
                           return std::to_string(info.param.photos) + "Photos";
                         });

// `name` is both the test's name and the folder of its fixtures, so renaming a case means moving
// its files.
struct PageCase {
  std::string name;
  TestConfig config;
  std::vector<std::string> pages;  // fixture: the album file's path with "-" for "/"
};

void PrintTo(const PageCase& c, std::ostream* os) {
  *os << c.name;
}

class ButtonPageTest : public testing::TestWithParam<PageCase> {};

// Sources: wide 40 x 30, tall 30 x 40, strip 160 x 40; thumbnails fit in
// 80 x 60: 80 x 60, 45 x 60 and 80 x 20.
TEST_P(ButtonPageTest, WritesPagesByteForByte) {
  const PageCase& c = GetParam();
  const ButtonAlbum album;
  ASSERT_EQ(album.Run(c.config), 0);
  for (const std::string& page : c.pages) {
    std::string fixture = page;
    // Fixtures lie flat in the case's folder: "pages/0.htm" of the case "plain" is read from
    // "buttons/plain/pages-0.htm".
    std::replace(fixture.begin(), fixture.end(), '/', '-');
    const std::string expected = ExpectedPage("buttons/" + c.name + "/" + fixture);
    // An empty fixture would match an empty page, so it counts as a failure of its own.
    EXPECT_FALSE(expected.empty()) << fixture;
    EXPECT_EQ(album.Page(page), expected) << page;
  }
}

// The first case has characters that HTML must escape and a 2 x 2 table with one of its four cells
// left over. The last has an empty title and a 2 x 1 table, so its three photos take two index
// pages and index-1.htm holds the third photo alone.
INSTANTIATE_TEST_SUITE_P(
    Styles, ButtonPageTest,
    testing::Values(
        PageCase{
            "plain",
            {"R&D <Trip> 50%",
             "Sea & \"sand\"",
             {{"Old harbour at dawn", "wide.png"}, {"Pier", "tall.png"}, {"Dune 50%", "strip.png"}},
             DefaultStyleWith({{"table_columns", "2"}, {"table_rows", "2"}, {"text_limit", "8"}})},
            {"pages/0.htm", "index.htm"}},
        PageCase{"eight",
                 {"Coast",
                  "",
                  {{"Pier", "wide.png"}, {"Harbour lights", "tall.png"}, {"Dune", "strip.png"}},
                  DefaultStyleWith({{"thumb_style", "1"},
                                    {"thumb_border_size", "5"},
                                    {"table_width", "50"},
                                    {"text_limit", "5"},
                                    {"text_limit_type", "1"}})},
                 {"pages/1.htm", "index.htm"}},
        PageCase{"sixteen",
                 {"Coast",
                  "Rocks",
                  {{"", "wide.png"}, {"Harbour", "tall.png"}, {"Dune", "strip.png"}},
                  DefaultStyleWith({{"thumb_style", "3"},
                                    {"thumb_border_size", "10"},
                                    {"table_columns", "2"},
                                    {"table_rows", "1"}})},
                 {"pages/0.htm", "index-1.htm"}}),
    ByCaseName);

// The lines between the row's open and close lines.
std::string ButtonRow(const std::string& page) {
  // Spaces and CRLF line ends belong to the match. A page written with bare line feeds would give
  // no row here.
  const std::string open = "   <table><tr>\r\n";
  const auto start = page.find(open);
  const auto end = page.find("   </tr></table>\r\n");
  // A missing row comes back as an empty string, which no expected row equals, so the caller's
  // comparison fails and shows it.
  if (start == std::string::npos || end == std::string::npos) return "";
  return page.substr(start + open.size(), end - start - open.size());
}

std::string ButtonCell(const std::string& target, const std::string& image,
                       const std::string& alt) {
  // A blank cell keeps the width of a button, so the others stay in their columns; `image` and
  // `alt` are not used for it.
  if (target.empty()) return "    <td width=\"32\">&nbsp;</td>\r\n";
  return "    <td width=\"32\"><a href=\"" + target + "\"><img src=\"" + image + "\" alt=\"" + alt +
         "\" border=\"0\"></a></td>\r\n";
}

// The middle cell, Index or Home, has no field because it is linked on every page.
struct RowCase {
  int page;
  std::string first, previous, next, last;  // pages linked; empty: blank cell
};

// Four photos, one per index page: the first, a middle, the second-to-last
// and the last page of both kinds.
TEST(ButtonAlbum, ButtonRowsLinkTheNeighbouringPagesAndBlankTheMissingOnes) {
  // A table of one cell turns four photos into four index pages, so both kinds of page have the
  // same number of neighbours to link.
  const ButtonAlbum album;
  ASSERT_EQ(album.Run({"Coast", "", Photos(4),
                       DefaultStyleWith({{"table_columns", "1"}, {"table_rows", "1"}})}),
            0);
  // At the ends two buttons go blank together. Next to the ends two buttons share a target: page 1
  // has 0.htm as first and previous, page 2 has 3.htm as next and last.
  const RowCase photoRows[] = {
      {0, "", "", "1.htm", "3.htm"},
      {1, "0.htm", "0.htm", "2.htm", "3.htm"},
      {2, "0.htm", "1.htm", "3.htm", "3.htm"},
      {3, "0.htm", "2.htm", "", ""},
  };
  for (const RowCase& c : photoRows) {
    SCOPED_TRACE("photo page " + std::to_string(c.page));
    // Photo pages lie one folder down, hence the "../". Their Index button leads to index.htm from
    // all four, also from photo 3, although a table of one cell puts that photo on the fourth
    // index page.
    const std::string expected = ButtonCell(c.first, "../advanced/first.jpg", "First") +
                                 ButtonCell(c.previous, "../advanced/previous.jpg", "Previous") +
                                 ButtonCell("../index.htm", "../advanced/index.jpg", "Index") +
                                 ButtonCell(c.next, "../advanced/next.jpg", "Next") +
                                 ButtonCell(c.last, "../advanced/last.jpg", "Last");
    EXPECT_EQ(ButtonRow(album.Page("pages/" + std::to_string(c.page) + ".htm")), expected);
  }
  // The first index page carries no number, so the page before index-1.htm is index.htm and not
  // index-0.htm.
  const RowCase indexRows[] = {
      {0, "", "", "index-1.htm", "index-3.htm"},
      {1, "index.htm", "index.htm", "index-2.htm", "index-3.htm"},
      {2, "index.htm", "index-1.htm", "index-3.htm", "index-3.htm"},
      {3, "index.htm", "index-2.htm", "", ""},
  };
  for (const RowCase& c : indexRows) {
    SCOPED_TRACE("index page " + std::to_string(c.page));
    // On index pages the middle button keeps its picture but leads to the home address and is
    // labelled "Home".
    const std::string expected = ButtonCell(c.first, "advanced/first.jpg", "First") +
                                 ButtonCell(c.previous, "advanced/previous.jpg", "Previous") +
                                 ButtonCell(HomeAddress(), "advanced/index.jpg", "Home") +
                                 ButtonCell(c.next, "advanced/next.jpg", "Next") +
                                 ButtonCell(c.last, "advanced/last.jpg", "Last");
    EXPECT_EQ(ButtonRow(album.Page(IndexPageName(c.page))), expected);
  }
}

// The search moves on by one character after a hit, so overlapping matches count too: "aaa" holds
// "aa" twice.
int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Index pages look for markers after expansion, photo pages before it.
TEST(ButtonAlbum, MarkerTextInAValueCountsOnIndexPagesOnly) {
  const ButtonAlbum album;
  // The marker's text is both the collection's title and the photo's, so each kind of page
  // receives it as a value.
  ASSERT_EQ(album.Run({"%%Navigation%%", "", {{"%%Navigation%%", "wide.png"}}, DefaultStyle()}), 0);
  const std::string index = album.Page("index.htm");
  // Once expanded, the title line contains the marker and is replaced by a button row. That is why
  // the title is gone and the page has a second row.
  EXPECT_EQ(index.find("<title>"), std::string::npos);
  EXPECT_EQ(Occurrences(index, "   <table><tr>\r\n"), 2);
  const std::string photoPage = album.Page("pages/0.htm");
  // Here the marker check came before the value was filled in, so the title stays text, with each
  // "%%" reduced to "%", and the page keeps its single row.
  EXPECT_NE(photoPage.find("  <title>%Navigation%</title>\r\n"), std::string::npos);
  EXPECT_EQ(Occurrences(photoPage, "   <table><tr>\r\n"), 1);
}

// Each decoded pixel is taken for the nearer of the two colours.
int PixelsOffTheMask(const Pixels& image, const buttons::ButtonMask& mask) {
  // Squared distances order the colours just as true distances would, so no root is needed.
  const auto distance = [&](int x, int y, int r, int g, int b) {
    const int dr = image.at(x, y, 0) - r, dg = image.at(x, y, 1) - g, db = image.at(x, y, 2) - b;
    return dr * dr + dg * dg + db * db;
  };
  int off = 0;
  for (int y = 0; y < buttons::kButtonSide; ++y) {
    for (int x = 0; x < buttons::kButtonSide; ++x) {
      // Red glyph and white background are fixed here, so the album under test must be drawn in
      // these colours. A pixel equally far from both counts as background.
      const bool looksLikeGlyph = distance(x, y, 255, 0, 0) < distance(x, y, 255, 255, 255);
      off += looksLikeGlyph != (mask[y * buttons::kButtonSide + x] == buttons::kGlyphPixel);
    }
  }
  return off;
}

// Colours are stored with red in the lowest byte: 255 is 0x0000FF, pure red, and 16777215 is
// 0xFFFFFF, white.
TEST(ButtonAlbum, DrawsTheButtonsInTheFontColourOnTheBackgroundColour) {
  const ButtonAlbum album;
  ASSERT_EQ(album.Run({"Coast", "", Photos(1),
                       DefaultStyleWith({{"font_color", "255"}, {"back_color", "16777215"}})}),
            0);
  // The pairs refer to the masks instead of copying them.
  const std::pair<std::string, const buttons::ButtonMask&> files[] = {
      {"index.jpg", buttons::IndexButtonMask},       {"first.jpg", buttons::FirstButtonMask},
      {"previous.jpg", buttons::PreviousButtonMask}, {"next.jpg", buttons::NextButtonMask},
      {"last.jpg", buttons::LastButtonMask},
  };
  for (const auto& [file, mask] : files) {
    SCOPED_TRACE(file);
    const Pixels image = ReadPixels(album.AlbumPath("advanced/" + file));
    // The size is asserted first because PixelsOffTheMask reads kButtonSide pixels each way
    // without asking how large the image is.
    ASSERT_EQ(image.width, 32);
    ASSERT_EQ(image.height, 32);
    // JPEG blurs the glyph's edges a little; a button upside down or
    // mirrored would miss by far more.
    EXPECT_LE(PixelsOffTheMask(image, mask), 16);
    // The glyph is a frame with a symbol in it, so a corner pixel and one in an empty part of the
    // inside must both show the background.
    EXPECT_TRUE(PixelNear(image, 0, 0, 255, 255, 255, 24));   // outside the frame
    EXPECT_TRUE(PixelNear(image, 5, 26, 255, 255, 255, 24));  // inside it
  }
  // The index arrow's wide head is above its narrow shaft.
  const Pixels index = ReadPixels(album.AlbumPath("advanced/index.jpg"));
  // Both points are in column 19, five rows apart: the upper one lies in the head, the lower one
  // beside the shaft.
  EXPECT_TRUE(PixelNear(index, 19, 13, 255, 0, 0, 48));
  EXPECT_TRUE(PixelNear(index, 19, 18, 255, 255, 255, 48));
}

TEST(ButtonAlbum, ButtonsAreUniformWhenBothColoursAreTheSame) {
  const ButtonAlbum album;
  // 0x00C08040: red 0x40, green 0x80, blue 0xc0.
  ASSERT_EQ(album.Run({"Coast", "", Photos(1),
                       DefaultStyleWith({{"font_color", "12615744"}, {"back_color", "12615744"}})}),
            0);
  for (const char* file : {"index.jpg", "first.jpg", "previous.jpg", "next.jpg", "last.jpg"}) {
    const Pixels image = ReadPixels(album.AlbumPath(std::string("advanced/") + file));
    ASSERT_EQ(image.width, 32) << file;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        // With a single colour there are no edges for JPEG to blur, so the tolerance can be far
        // tighter than in the test above. The assertion stops at the first wrong pixel, which
        // saves up to a thousand messages for each button.
        ASSERT_TRUE(PixelNear(image, x, y, 0x40, 0x80, 0xc0, 4)) << file << " " << x << "," << y;
      }
    }
  }
}

// The style in the result is the one loaded: the index pages raise the
// table width and change the thumbnail size only after it was saved.
TEST(ButtonAlbum, ResultHoldsThePhotoIndexesTitlesAndTheStyleAsLoaded) {
  const ButtonAlbum album;
  // A table width of 50 is too small for a thumbnail 80 wide with a frame of 5 on either side, so
  // the index page has to raise it to 80 + 2 * 5 = 90.
  const TestConfig config = {
      "R&D",
      "Sea",
      {{"Pier", "wide.png"}, {"Harbour & <lights>", "tall.png"}, {"", "strip.png"}},
      DefaultStyleWith({{"thumb_style", "1"}, {"thumb_border_size", "5"}, {"table_width", "50"}})};
  ASSERT_EQ(album.Run(config), 0);
  // Shows that the width really was raised during this run. Without that, finding 50 in the result
  // would not prove that the style was saved as loaded.
  ASSERT_NE(album.Page("index.htm").find("width=\"90\""), std::string::npos);

  ConfigDocument result;
  ASSERT_TRUE(result.Open(album.ResultPath(), true, true));
  std::string title, desc;
  ASSERT_TRUE(result.GetCollectionInfo(title, desc));
  // Read back through the document, the title is plain text again, with no entity for the
  // ampersand.
  EXPECT_EQ(title, "R&D");
  EXPECT_EQ(desc, "Sea");
  const std::vector<ResultPhoto> photos = ResultPhotos(album.ResultPath());
  ASSERT_EQ(photos.size(), 3u);
  // Photos are numbered from 0 in the order of the configuration, and the empty third title must
  // keep its place.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(photos[i].first, std::to_string(i));
    EXPECT_EQ(photos[i].second, config.photos[i].title);
  }
  // Pins the number of settings compared below, so that one dropped from the test's default style
  // does not go unchecked unnoticed.
  ASSERT_EQ(config.style.size(), 35u);
  ExpectStyleSavedAsLoaded(album.ResultPath(), config.style);
}

TEST(ButtonAlbum, WithoutTheThumbnailArgumentThumbsStaysEmptyAndFramesShowSizeZero) {
  const ButtonAlbum album;
  ASSERT_EQ(album.Run({"Coast", "", Photos(2),
                       DefaultStyleWith({{"thumb_style", "1"}, {"thumb_border_size", "5"}})},
                      Thumbnails::kNotAsked),
            0);
  // Only the thumbnails depend on the argument; the large images are written all the same.
  EXPECT_TRUE(ListFolder(album.AlbumPath("thumbs")).empty());
  EXPECT_EQ(ListFolder(album.AlbumPath("images")), Numbered(2, ".jpg"));
  const std::string index = album.Page("index.htm");
  // A tile along the top or side is stretched to the thumbnail's size, here 0, while its other
  // measure stays at the border size of 5. The two spaces before "border" are part of the page's
  // text, so keep them.
  EXPECT_NE(index.find(R"(<td><img width="0" height="5"  border="0" src="border/1.jpg">)"),
            std::string::npos);
  EXPECT_NE(index.find(R"(<td><img width="5" height="0" border="0" src="border/3.jpg">)"),
            std::string::npos);
  // With thumbnails, the tile above a wide photo would measure 80 by 5; no such tile may appear.
  EXPECT_EQ(index.find(R"(width="80" height="5")"), std::string::npos);
}

TEST(ButtonAlbum, UnreadablePhotoStillGetsItsPageAndElement) {
  const ButtonAlbum album;
  // The name promises a JPEG but the content cannot be decoded, so the failure comes while the
  // photo is processed and not from a missing file.
  WriteFile(album.SourcePath("broken.jpg"), "not an image");
  ASSERT_EQ(album.Run({"Coast",
                       "",
                       {{"Pier", "wide.png"}, {"Broken", "broken.jpg"}, {"Dune", "strip.png"}},
                       DefaultStyle()}),
            0);
  // Numbers are not closed up after a failure: the third photo stays 2.jpg, and 1.jpg is simply
  // absent. Pages, links and result entries rely on that numbering.
  EXPECT_EQ(ListFolder(album.AlbumPath("images")), (std::vector<std::string>{"0.jpg", "2.jpg"}));
  EXPECT_EQ(ListFolder(album.AlbumPath("thumbs")), (std::vector<std::string>{"0.jpg", "2.jpg"}));
  EXPECT_EQ(ListFolder(album.AlbumPath("pages")), Numbered(3, ".htm"));
  // The text counts from 1 while file names count from 0, so pages/1.htm shows photo 2 of 3.
  EXPECT_NE(album.Page("pages/1.htm").find("Photo 2 of 3 : Broken"), std::string::npos);
  EXPECT_NE(album.Page("index.htm").find(R"(<a href="pages/1.htm">)"), std::string::npos);

  const std::vector<ResultPhoto> photos = ResultPhotos(album.ResultPath());
  ASSERT_EQ(photos.size(), 3u);
  EXPECT_EQ(photos[1].second, "Broken");
  // The result keeps an entry for the unreadable photo too, under the same index as its page.
  EXPECT_EQ(photos[1].first, "1");
}

// A result file that cannot be saved ends the run with code 4 and leaves
// what was written so far, but no index page.
TEST(ButtonAlbum, ResultThatCannotBeSavedLeavesPhotosAndPagesButNoIndex) {
  const ButtonAlbum album;
  // A folder in the way stops the save even when the tests run as root, whom a read-only file
  // would not hold back.
  fs::create_directory(album.ResultPath());  // a folder stands where the file goes
  ASSERT_EQ(album.Run({"Coast", "", Photos(2), DefaultStyle()}), 4);
  EXPECT_EQ(ListFolder(album.AlbumPath("images")), Numbered(2, ".jpg"));
  EXPECT_EQ(ListFolder(album.AlbumPath("pages")), Numbered(2, ".htm"));
  // The five buttons are in place by the time the save fails.
  EXPECT_EQ(ListFolder(album.AlbumPath("advanced")).size(), 5u);
  // Index pages come after the save, so an album whose result failed has no entry page.
  EXPECT_FALSE(FileExists(album.AlbumPath("index.htm")));
  // The configuration is deleted on this failure as well, just as after a successful run.
  EXPECT_FALSE(FileExists(album.ConfigPath()));
}

}  // namespace
}  // namespace album::test

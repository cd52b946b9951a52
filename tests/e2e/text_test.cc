// The textalbum program, run as a parent application runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/album_run.h"
#include "tests/support/test_support.h"

namespace album::test {
namespace {

constexpr int kSuccess = 0;
// The exit code expected when the result file cannot be saved.
constexpr int kGenerateFailed = 4;

// A photo of a test collection: its title and the size of its source image.
struct SourcePhoto {
  // The title may be empty, as that of the third page photo is.
  std::string title;
  // Width and height also make up the source's file name, so photos of equal size share one file.
  int width;
  int height;
};

// A textalbum run on `photos`, whose sources are written as the run needs
// them: one solid image of each size.
class TextAlbumRun : public AlbumRun {
 public:
  TextAlbumRun() : AlbumRun("textalbum") {}

  using AlbumRun::Run;

  // Turns the photos into a configuration and hands it to the base class. The using declaration
  // above is needed because this overload would otherwise hide the ones inherited from AlbumRun.
  int Run(const std::vector<SourcePhoto>& photos, const std::map<std::string, std::string>& style,
          Thumbnails thumbnails) const {
    // The description holds characters that HTML reserves, so pages that show it must escape them.
    TestConfig config{.title = title_, .desc = "Sun & <Sea>", .photos = {}, .style = style};
    for (const SourcePhoto& photo : photos) {
      const std::string name =
          std::to_string(photo.width) + "x" + std::to_string(photo.height) + ".png";
      // Photos of one size find the file already there: an album of thirty 8 x 6 photos writes a
      // single 8x6.png.
      if (!FileExists(SourcePath(name))) AddSource(name, photo.width, photo.height);
      config.photos.push_back({photo.title, name});
    }
    return AlbumRun::Run(config, thumbnails);
  }

  // Applies to later runs, so it has to be called before Run.
  void set_title(std::string title) { title_ = std::move(title); }

 private:
  std::string title_ = "Trip";
};

// The style of the hand-made pages: every font size different, so a line
// that takes the wrong one shows.
std::map<std::string, std::string> PageStyle(std::map<std::string, std::string> overrides) {
  // Added where the overrides do not set the key already.
  overrides.insert({{"font_size1", "6"},
                    {"font_size2", "5"},
                    {"font_size3", "4"},
                    {"font_size4", "1"},
                    {"table_columns", "2"},
                    {"table_rows", "2"}});
  // By now the map holds the overrides and, for keys they leave out, the sizes above: a case that
  // sets table_rows keeps its own value.
  return DefaultStyleWith(overrides);
}

// For tests in which the number of photos matters and their content does not. A count of 0 gives
// an empty album.
std::vector<SourcePhoto> SamePhotos(int count) {
  return std::vector<SourcePhoto>(static_cast<std::size_t>(count), SourcePhoto{"P", 8, 6});
}

// Sources of the hand-made pages: thumbnails fitted into the 80 x 60 box are
// 45 x 60, 80 x 60 and 60 x 60.
const std::vector<SourcePhoto> kPagePhotos = {
    {"Beach", 120, 160},
    {"Sea 5%", 160, 120},
    {"", 80, 80},
};

struct PageCase {
  // Names the test and also the fixture folder below text/, so renaming a case means renaming its
  // folder.
  std::string name;
  std::map<std::string, std::string> style;
  // Paths relative to the album root. The fixture folder is flat and holds the file name alone.
  std::vector<std::string> pages;  // fixture folder entries = album files
};

void PrintTo(const PageCase& c, std::ostream* os) {
  *os << c.name;
}

class TextPageTest : public testing::TestWithParam<PageCase> {};

TEST_P(TextPageTest, MatchesHandMadePages) {
  const PageCase& c = GetParam();
  const TextAlbumRun album;
  ASSERT_EQ(album.Run(kPagePhotos, PageStyle(c.style), Thumbnails::kAsked), kSuccess);
  for (const std::string& page : c.pages) {
    SCOPED_TRACE(page);
    // Drops the folder: "pages/0.htm" becomes "0.htm". For "index.htm" find returns npos, and npos
    // + 1 wraps round to 0, so the whole name is kept.
    const std::string fixture = page.substr(page.find('/') + 1);
    EXPECT_EQ(album.Page(page), ExpectedPage("text/" + c.name + "/" + fixture));
  }
}

// The table of PageStyle has 2 x 2 cells, so the three photos fit on one index page.
INSTANTIATE_TEST_SUITE_P(
    Styles, TextPageTest,
    testing::Values(
        PageCase{"plain", {}, {"index.htm", "pages/0.htm", "pages/1.htm", "pages/2.htm"}},
        PageCase{"frame8",
                 {{"thumb_border_size", "10"}, {"thumb_style", "1"}, {"table_width", "50"}},
                 {"index.htm", "pages/0.htm"}},
        PageCase{"frame16",
                 {{"thumb_border_size", "20"}, {"thumb_style", "3"}, {"table_width", "50"}},
                 {"index.htm", "pages/1.htm"}}),
    ByCaseName);

// Index pages look for markers in the expanded line, photo pages in the
// template line: marker text that a title brings in counts on index pages only.
TEST(TextAlbumPages, MarkerTextInATitleCountsOnIndexPagesOnly) {
  // Not const like the other runs, because set_title changes it.
  TextAlbumRun album;
  album.set_title("%%Navigation%%");
  // The marker is both the collection title and the photo title, so it reaches the title line of
  // the index page and that of the photo page.
  ASSERT_EQ(album.Run({{"%%Navigation%%", 8, 6}}, PageStyle({}), Thumbnails::kNotAsked), kSuccess);
  // Size 1 is the font_size4 of PageStyle, which no other font size there shares, so this line
  // identifies the navigation block.
  const std::string navigationStart = "   <font face=\"Verdana\" size=\"1\" color=\"#ff0000\">\r\n";

  const std::string index = album.Page("index.htm");
  // The expanded title line held the marker, so the navigation block took its place: the title tag
  // is gone and the block follows the head tag directly.
  EXPECT_EQ(index.find("<title>"), std::string::npos);
  EXPECT_NE(index.find(" <head>\r\n" + navigationStart), std::string::npos);

  const std::string photoPage = album.Page("pages/0.htm");
  // Here the title stays text, with its doubled percent signs reduced to single ones.
  EXPECT_NE(photoPage.find("  <title>%Navigation%</title>\r\n"), std::string::npos);
  const std::size_t navigation = photoPage.find(navigationStart);
  EXPECT_NE(navigation, std::string::npos);
  // The first and the last match are the same, so the page has exactly one navigation block, and
  // the title did not bring in a second.
  EXPECT_EQ(navigation, photoPage.rfind(navigationStart));
}

// An album's photo count and table size, and the index pages they lead to.
struct FileSetCase {
  std::string name;
  int photos;
  // Columns times rows is the number of photos on an index page: with 3 x 2, six photos fill one
  // page and a seventh starts index-1.htm.
  int columns;
  int rows;
  Thumbnails thumbnails;
  // In listing order, in which index-1.htm comes before index.htm.
  std::vector<std::string> index_pages;
};

void PrintTo(const FileSetCase& c, std::ostream* os) {
  *os << c.name;
}

class TextFileSetTest : public testing::TestWithParam<FileSetCase> {};

TEST_P(TextFileSetTest, WritesTheAlbumsFiles) {
  const FileSetCase& c = GetParam();
  const TextAlbumRun album;
  // Tiles of a zero border are never written: give the frame a size.
  ASSERT_EQ(album.Run(SamePhotos(c.photos),
                      PageStyle({{"table_columns", std::to_string(c.columns)},
                                 {"table_rows", std::to_string(c.rows)},
                                 {"thumb_border_size", "4"}}),
                      c.thumbnails),
            kSuccess);

  // No button images: the root holds the result, four folders and the index pages.
  EXPECT_EQ(ListFolder(album.AlbumPath("")),
            RootEntries({"album.xml", "border", "images", "pages", "thumbs"}, c.index_pages));
  EXPECT_EQ(ListFolder(album.AlbumPath("border")), Numbered(16, ".jpg"));
  EXPECT_EQ(ListFolder(album.AlbumPath("images")), Numbered(c.photos, ".jpg"));
  // Without the request the thumbs folder is still there, as the root listing above expects, but
  // it is empty.
  EXPECT_EQ(ListFolder(album.AlbumPath("thumbs")),
            Numbered(c.thumbnails == Thumbnails::kAsked ? c.photos : 0, ".jpg"));
  EXPECT_EQ(ListFolder(album.AlbumPath("pages")), Numbered(c.photos, ".htm"));
  // The configuration file must be gone once the run ends; the test of the failing run below
  // expects the same.
  EXPECT_FALSE(FileExists(album.ConfigPath()));
}

// An ordinary table without photos gives no index page, but a table without rows or columns gives
// exactly one, with or without photos.
INSTANTIATE_TEST_SUITE_P(
    Tables, TextFileSetTest,
    testing::Values(FileSetCase{"no photos", 0, 3, 2, Thumbnails::kAsked, {}},
                    FileSetCase{"one photo", 1, 3, 2, Thumbnails::kAsked, {"index.htm"}},
                    FileSetCase{"one full page", 6, 3, 2, Thumbnails::kAsked, {"index.htm"}},
                    FileSetCase{
                        "a photo over", 7, 3, 2, Thumbnails::kAsked, {"index-1.htm", "index.htm"}},
                    FileSetCase{"no rows", 7, 3, 0, Thumbnails::kAsked, {"index.htm"}},
                    FileSetCase{"no columns", 7, 0, 2, Thumbnails::kAsked, {"index.htm"}},
                    FileSetCase{"no photos, no rows", 0, 3, 0, Thumbnails::kAsked, {"index.htm"}},
                    FileSetCase{"no thumbnails", 2, 3, 2, Thumbnails::kNotAsked, {"index.htm"}}),
    ByCaseName);

TEST(TextAlbumFiles, UnsavableResultFailsWithoutIndexPages) {
  const TextAlbumRun album;
  // A folder where the result file should go.
  std::filesystem::create_directories(album.AlbumPath("album.xml"));
  // A failed save leaves the photo pages complete but no index page, so the album has no entry
  // page that looks finished.
  EXPECT_EQ(album.Run(SamePhotos(2), PageStyle({}), Thumbnails::kAsked), kGenerateFailed);
  EXPECT_EQ(ListFolder(album.AlbumPath("pages")), Numbered(2, ".htm"));
  EXPECT_FALSE(FileExists(album.AlbumPath("index.htm")));
  EXPECT_FALSE(FileExists(album.ConfigPath()));
}

// The rows of an index page's table as words: "<tr>", "</tr>" and the photo
// number of each cell.
std::string TableShape(const std::string& page) {
  // Just the beginning of the tag, so the function works whatever border and other attributes the
  // style gives the table.
  const std::string open = "   <table border=";
  const std::string close = "   </table>\r\n";
  const std::size_t start = page.find(open);
  const std::size_t end = page.find(close);
  // This text can't be mistaken for a table without rows, whose shape is an empty string.
  if (start == std::string::npos || end == std::string::npos) return "no table";
  // The cut ends right before the closing table tag, so that tag is not among the lines.
  std::vector<std::string> lines = PageLines(page.substr(start, end - start));
  lines.erase(lines.begin());  // the table's own start line
  std::string shape;
  const std::string link = "<a href=\"pages/";
  for (const std::string& line : lines) {
    if (line == "    <tr>") {
      shape += "<tr> ";
    } else if (line == "    </tr>") {
      shape += "</tr> ";
    } else if (const std::size_t at = line.find(link); at != std::string::npos) {
      // The photo number runs from the end of the link prefix to the next dot: a link to
      // pages/12.htm gives "12". Lines that match none of the branches add nothing.
      const std::size_t number = at + link.size();
      shape += line.substr(number, line.find('.', number) - number) + " ";
    }
  }
  // A space follows each word, the last one included, so the shapes in the cases end in a space
  // too.
  return shape;
}

struct TableCase {
  std::string name;
  int photos;
  int columns;
  int rows;
  std::string page;
  // What TableShape returns for the page; empty for a table without rows.
  std::string shape;
};

void PrintTo(const TableCase& c, std::ostream* os) {
  *os << c.name;
}

class TextTableTest : public testing::TestWithParam<TableCase> {};

TEST_P(TextTableTest, LastRowEndsAtTheLastPhoto) {
  const TableCase& c = GetParam();
  const TextAlbumRun album;
  ASSERT_EQ(album.Run(SamePhotos(c.photos),
                      PageStyle({{"table_columns", std::to_string(c.columns)},
                                 {"table_rows", std::to_string(c.rows)}}),
                      Thumbnails::kNotAsked),
            kSuccess);
  EXPECT_EQ(TableShape(album.Page(c.page)), c.shape);
}

// The row that holds the album's last photo gets no closing tag, and no row follows it. Seven
// photos in 3 x 2 close both rows of the first page, since photo 6 is still to come, and leave
// "<tr> 6 " open on the second. Four photos in two columns never start the third row. Without
// columns, four photos give two empty closed rows, while no photos end the table inside the first
// row.
INSTANTIATE_TEST_SUITE_P(
    Tables, TextTableTest,
    testing::Values(TableCase{"first of two pages", 7, 3, 2, "index.htm",
                              "<tr> 0 1 2 </tr> <tr> 3 4 5 </tr> "},
                    TableCase{"a photo alone", 7, 3, 2, "index-1.htm", "<tr> 6 "},
                    TableCase{"a full page", 6, 3, 2, "index.htm", "<tr> 0 1 2 </tr> <tr> 3 4 5 "},
                    TableCase{"rows left over", 4, 2, 3, "index.htm", "<tr> 0 1 </tr> <tr> 2 3 "},
                    TableCase{"no rows", 4, 2, 0, "index.htm", ""},
                    TableCase{"no columns", 4, 0, 2, "index.htm", "<tr> </tr> <tr> </tr> "},
                    TableCase{"no columns, no photos", 0, 0, 2, "index.htm", "<tr> "}),
    ByCaseName);

TEST(TextAlbumNavigation, IndexPageInTheMiddle) {
  const TextAlbumRun album;
  // A table of one cell puts each photo on its own index page, so index-1.htm is the second of
  // three, with neighbours on both sides.
  ASSERT_EQ(album.Run(SamePhotos(3), PageStyle({{"table_columns", "1"}, {"table_rows", "1"}}),
                      Thumbnails::kNotAsked),
            kSuccess);
  EXPECT_NE(album.Page("index-1.htm").find(ExpectedPage("text/navigation/index-2-of-3.txt")),
            std::string::npos);
}

TEST(TextAlbumNavigation, PhotoPagesOfThirtyShowTheWindowAndItsEllipses) {
  const TextAlbumRun album;
  ASSERT_EQ(album.Run(SamePhotos(30), PageStyle({}), Thumbnails::kNotAsked), kSuccess);
  // The first, a middle and the last photo. File names count from 0 and the fixtures from 1, so
  // pages/15.htm goes with photo 16.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"pages/0.htm", "navigation/photo-1-of-30.txt"},
      {"pages/15.htm", "navigation/photo-16-of-30.txt"},
      {"pages/29.htm", "navigation/photo-30-of-30.txt"},
  };
  for (const auto& [page, block] : cases) {
    SCOPED_TRACE(page);
    // The fixture holds just the navigation block, so it is searched for within the page.
    EXPECT_NE(album.Page(page).find(ExpectedPage("text/" + block)), std::string::npos);
  }
}

struct LimitCase {
  std::string name;
  // Counted in bytes, as the cases with two-byte characters show; 0 turns the limit off.
  int limit;
  // 0 truncates and 1 wraps; the case with 2 expects the title unchanged.
  int type;
  std::string title;
  // The title as the index page shows it after the limit.
  std::string caption;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

class TextCaptionTest : public testing::TestWithParam<LimitCase> {};

TEST_P(TextCaptionTest, AppliesTheTextLimit) {
  const LimitCase& c = GetParam();
  const TextAlbumRun album;
  ASSERT_EQ(album.Run({{c.title, 8, 6}},
                      PageStyle({{"text_limit", std::to_string(c.limit)},
                                 {"text_limit_type", std::to_string(c.type)}}),
                      Thumbnails::kNotAsked),
            kSuccess);
  const std::string index = album.Page("index.htm");
  // The image's alt text carries the same shortened or wrapped title as the caption below it, line
  // break tags included.
  EXPECT_NE(index.find("alt=\"" + c.caption + "\""), std::string::npos);
  EXPECT_NE(index.find("<div align=\"center\">" + c.caption + "</div></font><br>\r\n"),
            std::string::npos);
  // The photo page shows the whole title.
  EXPECT_NE(album.Page("pages/0.htm").find("<title>" + c.title + "</title>"), std::string::npos);
}

// Truncation counts the three dots: a limit of 10 keeps 7 letters. The first wrapped piece is one
// longer than the limit, 6 letters and then 5. A cut inside a character moves to its end: with a
// limit of 6, the 3 bytes left for text become 4, two whole characters, and the caption has 7
// bytes. With a limit of 3, the first piece grows from 4 to 5 bytes. The literal before "b" is
// split because b would otherwise be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Limits, TextCaptionTest,
    testing::Values(LimitCase{"truncated", 10, 0, "abcdefghijklmn", "abcdefg..."},
                    LimitCase{"truncated to the mark", 3, 0, "abcd", "..."},
                    LimitCase{"exact length kept", 5, 0, "abcde", "abcde"},
                    LimitCase{"wrapped", 5, 1, "abcdefghijkl", "abcdef<br>ghijk<br>l"},
                    LimitCase{"exact length not wrapped", 5, 1, "abcde", "abcde"},
                    LimitCase{"unknown type", 3, 2, "abcdef", "abcdef"},
                    LimitCase{"no limit", 0, 0, "abcdef", "abcdef"},
                    LimitCase{"truncated after a whole character", 6, 0,
                              "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9..."},
                    LimitCase{"wrapped after a whole character", 3, 1,
                              "a\xC3\xA9\xC3\xA9"
                              "b",
                              "a\xC3\xA9\xC3\xA9<br>b"}),
    ByCaseName);

}  // namespace
}  // namespace album::test

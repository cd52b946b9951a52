// The textalbum program, run as a parent application runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_support.h"

namespace album::test {
namespace {

constexpr int kSuccess = 0;
constexpr int kGenerateFailed = 4;

// A photo of a test collection: its title and the size of its source image.
struct SourcePhoto {
  std::string title;
  int width;
  int height;
};

// One collection in a temporary folder: the sources and the configuration in
// cfg/, the album in out/.
class TextAlbumRun {
 public:
  TextAlbumRun() {
    std::filesystem::create_directories(dir_ / "cfg/images");
    std::filesystem::create_directories(dir_ / "out");
  }

  // Writes the sources and a fresh configuration, then runs the program.
  int Run(const std::vector<SourcePhoto>& photos, const std::map<std::string, std::string>& style,
          bool thumbnails, const std::string& outputPath = "out/album.xml") {
    TestConfig config{.title = title_, .desc = "Sun & <Sea>", .photos = {}, .style = style};
    for (std::size_t i = 0; i < photos.size(); ++i) {
      const SourcePhoto& photo = photos[i];
      const std::string name =
          std::to_string(photo.width) + "x" + std::to_string(photo.height) + ".png";
      if (!FileExists(dir_ / ("cfg/images/" + name))) {
        WriteSolidImage(dir_ / ("cfg/images/" + name), photo.width, photo.height, 40, 120, 200);
      }
      config.photos.push_back({photo.title, name});
    }
    WriteFile(config_path(), config.ToXml());
    std::vector<std::string> args{LaunchToken(), config_path(), dir_ / outputPath};
    if (thumbnails) args.push_back("1");
    return RunProgram(ProgramPath("textalbum"), args);
  }

  void set_title(std::string title) { title_ = std::move(title); }
  std::string config_path() const { return dir_ / "cfg/config.xml"; }
  std::string Out(const std::string& relative) const { return dir_ / ("out/" + relative); }
  std::string Page(const std::string& relative) const { return ReadFile(Out(relative)); }

 private:
  TempDir dir_;
  std::string title_ = "Trip";
};

// The style of the hand-made pages: every font size different, so a line
// that takes the wrong one shows.
std::map<std::string, std::string> PageStyle(std::map<std::string, std::string> overrides) {
  std::map<std::string, std::string> style = DefaultStyle();
  style["font_size1"] = "6";
  style["font_size2"] = "5";
  style["font_size3"] = "4";
  style["font_size4"] = "1";
  style["table_columns"] = "2";
  style["table_rows"] = "2";
  for (const auto& [key, value] : overrides) style[key] = value;
  return style;
}

// A hand-made expected page or block. They are written for the Home address
// "/"; a build with another address gets it put in.
std::string Expected(const std::string& name) {
  std::string text = ReadFile(FixturePath("text/" + name));
  const std::string home = ALBUM_TEST_HOME;
  const std::string madeFor = "<a href=\"/\">Home</a>";
  const std::string builtWith = "<a href=\"" + home + "\">Home</a>";
  for (auto at = text.find(madeFor); at != std::string::npos; at = text.find(madeFor, at)) {
    text.replace(at, madeFor.size(), builtWith);
    at += builtWith.size();
  }
  return text;
}

std::vector<std::string> Numbered(int count, const std::string& extension) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(std::to_string(i) + extension);
  std::sort(names.begin(), names.end());
  return names;
}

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
  std::string name;
  std::map<std::string, std::string> style;
  std::vector<std::string> pages;  // fixture folder entries = album files
};

TEST(TextAlbumPages, MatchHandMadePages) {
  const std::vector<PageCase> cases = {
      {"plain", {}, {"index.htm", "pages/0.htm", "pages/1.htm", "pages/2.htm"}},
      {"frame8",
       {{"thumb_border_size", "10"}, {"thumb_style", "1"}, {"table_width", "50"}},
       {"index.htm", "pages/0.htm"}},
      {"frame16",
       {{"thumb_border_size", "20"}, {"thumb_style", "3"}, {"table_width", "50"}},
       {"index.htm", "pages/1.htm"}},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextAlbumRun album;
    ASSERT_EQ(album.Run(kPagePhotos, PageStyle(c.style), true), kSuccess);
    for (const std::string& page : c.pages) {
      SCOPED_TRACE(page);
      const std::string fixture = page.substr(page.find('/') + 1);
      EXPECT_EQ(album.Page(page), Expected(c.name + "/" + fixture));
    }
  }
}

// Index pages look for markers in the expanded line, photo pages in the
// template line: marker text that a title brings in counts on index pages only.
TEST(TextAlbumPages, MarkerTextInATitleCountsOnIndexPagesOnly) {
  TextAlbumRun album;
  album.set_title("%%Navigation%%");
  ASSERT_EQ(album.Run({{"%%Navigation%%", 8, 6}}, PageStyle({}), false), kSuccess);
  const std::string navigationStart = "   <font face=\"Verdana\" size=\"1\" color=\"#ff0000\">\r\n";

  const std::string index = album.Page("index.htm");
  EXPECT_EQ(index.find("<title>"), std::string::npos);
  EXPECT_NE(index.find(" <head>\r\n" + navigationStart), std::string::npos);

  const std::string photoPage = album.Page("pages/0.htm");
  EXPECT_NE(photoPage.find("  <title>%Navigation%</title>\r\n"), std::string::npos);
  const std::size_t navigation = photoPage.find(navigationStart);
  EXPECT_NE(navigation, std::string::npos);
  EXPECT_EQ(navigation, photoPage.rfind(navigationStart));
}

struct FileSetCase {
  std::string name;
  int photos;
  int columns;
  int rows;
  bool thumbnails;
  std::vector<std::string> index_pages;
};

TEST(TextAlbumFiles, WritesTheAlbumsFiles) {
  const std::vector<FileSetCase> cases = {
      {"no photos", 0, 3, 2, true, {}},
      {"one photo", 1, 3, 2, true, {"index.htm"}},
      {"one full page", 6, 3, 2, true, {"index.htm"}},
      {"a photo over", 7, 3, 2, true, {"index-1.htm", "index.htm"}},
      {"no rows", 7, 3, 0, true, {"index.htm"}},
      {"no columns", 7, 0, 2, true, {"index.htm"}},
      {"no photos, no rows", 0, 3, 0, true, {"index.htm"}},
      {"no thumbnails", 2, 3, 2, false, {"index.htm"}},
  };
  for (const FileSetCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextAlbumRun album;
    // Tiles of a zero border are never written: give the frame a size.
    ASSERT_EQ(album.Run(SamePhotos(c.photos),
                        PageStyle({{"table_columns", std::to_string(c.columns)},
                                   {"table_rows", std::to_string(c.rows)},
                                   {"thumb_border_size", "4"}}),
                        c.thumbnails),
              kSuccess);

    // No button images: the root holds the result, four folders and the index pages.
    std::vector<std::string> root = {"album.xml", "border", "images", "pages", "thumbs"};
    root.insert(root.end(), c.index_pages.begin(), c.index_pages.end());
    std::sort(root.begin(), root.end());
    EXPECT_EQ(ListFolder(album.Out("")), root);
    EXPECT_EQ(ListFolder(album.Out("border")), Numbered(16, ".jpg"));
    EXPECT_EQ(ListFolder(album.Out("images")), Numbered(c.photos, ".jpg"));
    EXPECT_EQ(ListFolder(album.Out("thumbs")), Numbered(c.thumbnails ? c.photos : 0, ".jpg"));
    EXPECT_EQ(ListFolder(album.Out("pages")), Numbered(c.photos, ".htm"));
    EXPECT_FALSE(FileExists(album.config_path()));
  }
}

TEST(TextAlbumFiles, UnsavableResultFailsWithoutIndexPages) {
  TextAlbumRun album;
  // A folder where the result file should go.
  std::filesystem::create_directories(album.Out("album.xml"));
  EXPECT_EQ(album.Run(SamePhotos(2), PageStyle({}), true), kGenerateFailed);
  EXPECT_EQ(ListFolder(album.Out("pages")), Numbered(2, ".htm"));
  EXPECT_FALSE(FileExists(album.Out("index.htm")));
  EXPECT_FALSE(FileExists(album.config_path()));
}

// The rows of an index page's table as words: "<tr>", "</tr>" and the photo
// number of each cell.
std::string TableShape(const std::string& page) {
  const std::string open = "   <table border=";
  const std::string close = "   </table>\r\n";
  const std::size_t start = page.find(open);
  const std::size_t end = page.find(close);
  if (start == std::string::npos || end == std::string::npos) return "no table";
  std::istringstream lines(page.substr(start, end - start));
  std::string line;
  std::getline(lines, line);  // the table's own start line
  std::string shape;
  const std::string link = "<a href=\"pages/";
  while (std::getline(lines, line)) {
    if (line == "    <tr>\r") {
      shape += "<tr> ";
    } else if (line == "    </tr>\r") {
      shape += "</tr> ";
    } else if (const std::size_t at = line.find(link); at != std::string::npos) {
      const std::size_t number = at + link.size();
      shape += line.substr(number, line.find('.', number) - number) + " ";
    }
  }
  return shape;
}

struct TableCase {
  std::string name;
  int photos;
  int columns;
  int rows;
  std::string page;
  std::string shape;
};

TEST(TextAlbumIndex, LastRowEndsAtTheLastPhoto) {
  const std::vector<TableCase> cases = {
      {"first of two pages", 7, 3, 2, "index.htm", "<tr> 0 1 2 </tr> <tr> 3 4 5 </tr> "},
      {"a photo alone", 7, 3, 2, "index-1.htm", "<tr> 6 "},
      {"a full page", 6, 3, 2, "index.htm", "<tr> 0 1 2 </tr> <tr> 3 4 5 "},
      {"rows left over", 4, 2, 3, "index.htm", "<tr> 0 1 </tr> <tr> 2 3 "},
      {"no rows", 4, 2, 0, "index.htm", ""},
      {"no columns", 4, 0, 2, "index.htm", "<tr> </tr> <tr> </tr> "},
      {"no columns, no photos", 0, 0, 2, "index.htm", "<tr> "},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextAlbumRun album;
    ASSERT_EQ(album.Run(SamePhotos(c.photos),
                        PageStyle({{"table_columns", std::to_string(c.columns)},
                                   {"table_rows", std::to_string(c.rows)}}),
                        false),
              kSuccess);
    EXPECT_EQ(TableShape(album.Page(c.page)), c.shape);
  }
}

TEST(TextAlbumNavigation, IndexPageInTheMiddle) {
  TextAlbumRun album;
  ASSERT_EQ(
      album.Run(SamePhotos(3), PageStyle({{"table_columns", "1"}, {"table_rows", "1"}}), false),
      kSuccess);
  EXPECT_NE(album.Page("index-1.htm").find(Expected("navigation/index-2-of-3.txt")),
            std::string::npos);
}

TEST(TextAlbumNavigation, PhotoPagesOfThirtyShowTheWindowAndItsEllipses) {
  TextAlbumRun album;
  ASSERT_EQ(album.Run(SamePhotos(30), PageStyle({}), false), kSuccess);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"pages/0.htm", "navigation/photo-1-of-30.txt"},
      {"pages/15.htm", "navigation/photo-16-of-30.txt"},
      {"pages/29.htm", "navigation/photo-30-of-30.txt"},
  };
  for (const auto& [page, block] : cases) {
    SCOPED_TRACE(page);
    EXPECT_NE(album.Page(page).find(Expected(block)), std::string::npos);
  }
}

struct LimitCase {
  std::string name;
  int limit;
  int type;
  std::string title;
  std::string caption;
};

TEST(TextAlbumCaptions, ApplyTheTextLimit) {
  const std::vector<LimitCase> cases = {
      {"truncated", 10, 0, "abcdefghijklmn", "abcdefg..."},
      {"truncated to the mark", 3, 0, "abcd", "..."},
      {"exact length kept", 5, 0, "abcde", "abcde"},
      {"wrapped", 5, 1, "abcdefghijkl", "abcdef<br>ghijk<br>l"},
      {"exact length not wrapped", 5, 1, "abcde", "abcde"},
      {"unknown type", 3, 2, "abcdef", "abcdef"},
      {"no limit", 0, 0, "abcdef", "abcdef"},
      {"truncated after a whole character", 6, 0, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       "\xC3\xA9\xC3\xA9..."},
      {"wrapped after a whole character", 3, 1,
       "a\xC3\xA9\xC3\xA9"
       "b",
       "a\xC3\xA9\xC3\xA9<br>b"},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextAlbumRun album;
    ASSERT_EQ(album.Run({{c.title, 8, 6}},
                        PageStyle({{"text_limit", std::to_string(c.limit)},
                                   {"text_limit_type", std::to_string(c.type)}}),
                        false),
              kSuccess);
    const std::string index = album.Page("index.htm");
    EXPECT_NE(index.find("alt=\"" + c.caption + "\""), std::string::npos);
    EXPECT_NE(index.find("<div align=\"center\">" + c.caption + "</div></font><br>\r\n"),
              std::string::npos);
    // The photo page shows the whole title.
    EXPECT_NE(album.Page("pages/0.htm").find("<title>" + c.title + "</title>"), std::string::npos);
  }
}

}  // namespace
}  // namespace album::test

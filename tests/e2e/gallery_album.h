// Running a gallery program (stripalbum, sidealbum) on a small collection
// in a fresh folder, and reading what it wrote.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace album::test {

// The collection's source images lie in <folder>/images, the configuration
// is <folder>/config.xml and the album goes to <folder>/album.
class GalleryAlbum {
 public:
  explicit GalleryAlbum(std::string program) : program_(std::move(program)) {
    std::filesystem::create_directories(dir_ / "images");
    std::filesystem::create_directories(dir_ / "album");
  }

  // A solid source image of the given size, named `name` under images.
  void AddSource(const std::string& name, int width, int height) {
    WriteSolidImage(dir_ / ("images/" + name), width, height, 40, 90, 160);
  }

  // Writes the configuration anew (a run deletes it) and runs the program;
  // returns its exit code.
  int Run(const TestConfig& config, bool thumbnailArgument = true) {
    WriteFile(ConfigPath(), config.ToXml());
    std::vector<std::string> args{LaunchToken(), ConfigPath(), ResultPath()};
    if (thumbnailArgument) args.push_back("1");
    return RunProgram(ProgramPath(program_), args);
  }

  std::string ConfigPath() const { return dir_ / "config.xml"; }
  std::string ResultPath() const { return AlbumPath("album.xml"); }
  std::string AlbumPath(const std::string& relative) const { return dir_ / ("album/" + relative); }
  std::string Page(const std::string& name) const { return ReadFile(AlbumPath(name)); }

 private:
  std::string program_;
  TempDir dir_;
};

// A style of plain readable values; `changes` override single keys.
inline TestConfig GalleryConfig(int photoCount, const std::string& source,
                                const std::map<std::string, std::string>& changes = {}) {
  TestConfig config{
      .title = "Sea & Sky", .desc = "Days at 50% <sun>", .photos = {}, .style = DefaultStyle()};
  for (int i = 0; i < photoCount; ++i) {
    config.photos.push_back({.title = std::string("P").append(std::to_string(i)), .path = source});
  }
  for (const auto& [key, value] : changes) config.style[key] = value;
  return config;
}

// The collections of the committed expected pages: "plain" (three photos,
// page index-2.htm), "frame8" and "frame16" (two photos, page index-1.htm,
// thumbnails framed in eight and sixteen tiles). Captions are cut at six
// bytes. Returns the name of the page the fixture holds.
inline std::string RunFixtureCollection(GalleryAlbum& album, const std::string& scenario) {
  album.AddSource("wide.png", 160, 120);  // thumbnail 80 x 60 in the 80 x 60 box
  album.AddSource("tall.png", 120, 160);  // thumbnail 45 x 60
  TestConfig config = GalleryConfig(0, "", {{"text_limit", "6"}, {"text_limit_type", "0"}});
  config.photos = {{.title = "Harbour", .path = "wide.png"},
                   {.title = "Dunes", .path = "tall.png"}};
  if (scenario == "plain") {
    config.photos.push_back({.title = "Pier 5%", .path = "wide.png"});
    EXPECT_EQ(album.Run(config), 0);
    return "index-2.htm";
  }
  config.style["table_width"] = "50";
  config.style["thumb_style"] = scenario == "frame8" ? "1" : "10";
  config.style["thumb_border_size"] = scenario == "frame8" ? "5" : "16";
  EXPECT_EQ(album.Run(config), 0);
  return "index-1.htm";
}

// The lines of a page, without their CR LF.
inline std::vector<std::string> PageLines(const std::string& page) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < page.size()) {
    std::size_t end = page.find("\r\n", start);
    if (end == std::string::npos) end = page.size();
    lines.push_back(page.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The expected page of a committed fixture, with the Home address the
// programs were built with.
inline std::string ExpectedPage(const std::string& fixture) {
  std::string page = ReadFile(FixturePath(fixture));
  const std::string home = R"(<a href="/">Home</a>)";
  const std::size_t at = page.find(home);
  if (at != std::string::npos) {
    page.replace(at, home.size(), std::string(R"(<a href=")") + ALBUM_TEST_HOME + R"(">Home</a>)");
  }
  return page;
}

// The thumbnail numbers of a page's thumbnail cells, in page order.
inline std::vector<int> ThumbnailsShown(const std::string& page) {
  static const std::regex thumb(R"(src="thumbs/(\d+)\.jpg")");
  std::vector<int> numbers;
  for (std::sregex_iterator it(page.begin(), page.end(), thumb), end; it != end; ++it) {
    numbers.push_back(std::stoi((*it)[1]));
  }
  return numbers;
}

// The exact lines of a layout's thumbnail table that are not photo cells.
struct ThumbTableLines {
  std::string row_open;
  std::string row_close;
  std::string spacer;  // empty when the layout has none
  std::string empty_cell;
};

// The thumbnail table as tokens: "[" and "]" for a row's open and close
// lines, "s" for a spacer cell, "e" for an empty cell and the photo number
// of a thumbnail cell; e.g. "[ 0 1 2 ] [ 3 e e ]".
inline std::string ThumbTableTokens(const std::string& page, const ThumbTableLines& table) {
  static const std::regex thumb(R"(src="thumbs/(\d+)\.jpg")");
  std::string tokens;
  const auto add = [&tokens](const std::string& token) {
    tokens += tokens.empty() ? token : " " + token;
  };
  for (const std::string& line : PageLines(page)) {
    std::smatch match;
    if (line == table.row_open) {
      add("[");
    } else if (line == table.row_close) {
      add("]");
    } else if (!table.spacer.empty() && line == table.spacer) {
      add("s");
    } else if (line == table.empty_cell) {
      add("e");
    } else if (std::regex_search(line, match, thumb)) {
      add(match[1]);
    }
  }
  return tokens;
}

// The exact forms of a layout's navigation lines after the Home line.
struct NavigationLines {
  std::regex link;     // groups: page name, link text
  std::regex current;  // group: page number
  std::string ellipsis;
};

// The navigation block from the Home line to the closing font line as
// tokens: "Home", "Prev>index.htm", "3>index-2.htm" for a numbered link,
// "[4]" for the current page, "..." and "Next>index-4.htm". A line of no
// known form gives "?".
inline std::vector<std::string> NavigationTokens(const std::string& page,
                                                 const NavigationLines& navigation) {
  const std::string home =
      std::string(R"(   &nbsp;<a href=")") + ALBUM_TEST_HOME + R"(">Home</a>&nbsp;)";
  std::vector<std::string> tokens;
  bool inBlock = false;
  for (const std::string& line : PageLines(page)) {
    std::smatch match;
    if (line == home) {
      inBlock = true;
      tokens.push_back("Home");
    } else if (!inBlock) {
      continue;
    } else if (line == "   </font>") {
      break;
    } else if (std::regex_match(line, match, navigation.link)) {
      tokens.push_back(match[2].str() + ">" + match[1].str());
    } else if (std::regex_match(line, match, navigation.current)) {
      tokens.push_back("[" + match[1].str() + "]");
    } else if (line == navigation.ellipsis) {
      tokens.push_back("...");
    } else {
      tokens.push_back("?");
    }
  }
  return tokens;
}

// The thumbnail table a page shows (see ThumbTableTokens), by page.
struct PageTokens {
  std::string page;
  std::string tokens;
};

// A run's table geometry and the tables its pages show.
struct WindowCase {
  int photo_count;
  int table_rows;
  int table_columns;
  std::vector<PageTokens> pages;
};

// Runs `program` for each case and checks the thumbnail tables of its pages.
inline void ExpectThumbnailWindows(const std::string& program, const std::vector<WindowCase>& cases,
                                   const ThumbTableLines& table) {
  for (const WindowCase& c : cases) {
    GalleryAlbum album(program);
    album.AddSource("a.png", 40, 30);
    ASSERT_EQ(album.Run(GalleryConfig(c.photo_count, "a.png",
                                      {{"table_rows", std::to_string(c.table_rows)},
                                       {"table_columns", std::to_string(c.table_columns)}})),
              0);
    for (const PageTokens& expected : c.pages) {
      SCOPED_TRACE(testing::Message()
                   << program << ", " << c.photo_count << " photos, " << c.table_rows << " x "
                   << c.table_columns << ", " << expected.page);
      EXPECT_EQ(ThumbTableTokens(album.Page(expected.page), table), expected.tokens);
    }
  }
}

}  // namespace album::test

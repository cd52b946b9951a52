/*
 * Builds the collections the gallery tests run on and reads the finished pages back as short
 * tokens, so that a test compares layout instead of markup. ExpectThumbnailWindow shows the full
 * path: it makes a config, runs the program on it and puts each page the case lists through
 * ThumbTableTokens. The layout's own line forms come in from the caller, which lets one reader
 * serve several layouts.
 */
#include "tests/e2e/gallery_album.h"

namespace album::test {

TestConfig GalleryConfig(int photoCount, const std::string& source,
                         const std::map<std::string, std::string>& changes) {
  TestConfig config{.title = "Sea & Sky",
                    .desc = "Days at 50% <sun>",
                    .photos = {},
                    .style = DefaultStyleWith(changes)};
  for (int i = 0; i < photoCount; ++i) {
    config.photos.push_back({.title = std::string("P").append(std::to_string(i)), .path = source});
  }
  return config;
}

std::string RunFixtureCollection(const AlbumRun& album, const std::string& scenario) {
  album.AddSource("wide.png", 160, 120);  // thumbnail 80 x 60 in the 80 x 60 box
  album.AddSource("tall.png", 120, 160);  // thumbnail 45 x 60
  TestConfig config = GalleryConfig(0, "", {{"text_limit", "6"}, {"text_limit_type", "0"}});
  // With the limit of six, "Harbour" and "Pier 5%" (seven bytes each) are cut, while "Dunes"
  // (five) stays whole.
  config.photos = {{.title = "Harbour", .path = "wide.png"},
                   {.title = "Dunes", .path = "tall.png"}};
  if (scenario == "plain") {
    config.photos.push_back({.title = "Pier 5%", .path = "wide.png"});
    // EXPECT, since ASSERT cannot be used in a function that returns a value: after a failed run
    // the page name is still returned.
    EXPECT_EQ(album.Run(config), 0);
    return "index-2.htm";
  }
  config.style["table_width"] = "50";
  // Any scenario but "plain" and "frame8" gets the sixteen-tile frame.
  config.style["thumb_style"] = scenario == "frame8" ? "1" : "10";
  config.style["thumb_border_size"] = scenario == "frame8" ? "5" : "16";
  EXPECT_EQ(album.Run(config), 0);
  return "index-1.htm";
}

std::string ThumbTableTokens(const std::string& page, const ThumbTableLines& table) {
  static const std::regex kThumb(R"(src="thumbs/(\d+)\.jpg")");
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
      // The check for an empty spacer keeps a blank line from counting as one in a layout that has
      // none.
      add("s");
    } else if (line == table.empty_cell) {
      add("e");
    } else if (std::regex_search(line, match, kThumb)) {
      // Searched for within the line, as the markup around the image varies; lines of no known
      // form are passed over.
      add(match[1]);
    }
  }
  return tokens;
}

std::vector<std::string> NavigationTokens(const std::string& page,
                                          const NavigationLines& navigation) {
  const std::string home = HomeNavigationLine();
  std::vector<std::string> tokens;
  bool inBlock = false;
  for (const std::string& line : PageLines(page)) {
    std::smatch match;
    if (line == home) {
      inBlock = true;
      tokens.push_back("Home");
    } else if (!inBlock) {
      // Nothing counts before the Home line, so a page without one gives no tokens.
      continue;
    } else if (line == "   </font>") {
      break;
    } else if (std::regex_match(line, match, navigation.link)) {
      // Text before target, the reverse of the groups' order: page "index.htm" with text "Prev"
      // gives "Prev>index.htm".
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

void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.photo_count << " photos, " << c.table_rows << " x " << c.table_columns;
}

std::string WindowCaseName(const testing::TestParamInfo<WindowCase>& info) {
  const WindowCase& c = info.param;
  const auto number = [](int n) {
    // GoogleTest allows no "-" in a test name, so -1 becomes "Minus1".
    return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n);
  };
  return number(c.photo_count) + "Photos" + number(c.table_rows) + "x" + number(c.table_columns);
}

void ExpectThumbnailWindow(const std::string& program, const WindowCase& c,
                           const ThumbTableLines& table) {
  const AlbumRun album(program);
  album.AddSource("a.png", 40, 30);
  // ASSERT leaves only this function; the calling test runs on.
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

}  // namespace album::test

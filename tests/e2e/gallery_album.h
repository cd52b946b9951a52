// What the tests of the gallery programs (stripalbum, sidealbum) share: their
// collections, and their pages' thumbnail tables and navigation read as
// tokens.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/album_run.h"
#include "tests/support/test_support.h"

namespace album::test {

// `photoCount` photos titled P0, P1, ... on `source`, on the default style
// with `changes` put over it.
TestConfig GalleryConfig(int photoCount, const std::string& source,
                         const std::map<std::string, std::string>& changes = {});

// Runs the collection of a committed expected page: "plain" (three photos,
// page index-2.htm), "frame8" and "frame16" (two photos, page index-1.htm,
// thumbnails framed in eight and sixteen tiles). Captions are cut at six
// bytes. Returns the name of the page the fixture holds.
std::string RunFixtureCollection(const AlbumRun& album, const std::string& scenario);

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
std::string ThumbTableTokens(const std::string& page, const ThumbTableLines& table);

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
std::vector<std::string> NavigationTokens(const std::string& page,
                                          const NavigationLines& navigation);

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
void PrintTo(const WindowCase& c, std::ostream* os);
// A test name for the case, e.g. "20Photos2x3" or "3Photos3xMinus1".
std::string WindowCaseName(const testing::TestParamInfo<WindowCase>& info);

// Runs `program` on the case's collection and checks the thumbnail tables
// of its pages.
void ExpectThumbnailWindow(const std::string& program, const WindowCase& c,
                           const ThumbTableLines& table);

}  // namespace album::test

/*
 * Checks how page text reaches the disk, mostly by writing into temporary folders and comparing
 * the bytes read back. PageFile comes first: its line rule, its size bound, and the old page
 * staying in place until Close. WritePage is then run with callbacks that write through a
 * PageWriter, some of them past the bound, to see what status comes back and that the settings and
 * the old page survive. The last tests cover the marker search and the template walk that calls
 * back for each marker line. Page puts the byte-order mark before an expected body, so most tests
 * spell out the body alone.
 */
#include "core/page_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/refused_place.h"
#include "tests/support/test_support.h"
#include "tests/support/visible_skip.h"

namespace album {
namespace {

using test::ByCaseName;
using test::kPageStart;
using test::ReadFile;
using test::Repeated;
using test::TempDir;

// A page file's bytes: the byte-order mark, then `body`.
std::string Page(std::string_view body) {
  return std::string(kPageStart) + std::string(body);
}

// The bytes on disk after `text` is written in one call. Close must come before the read, as the
// page stands at its path only from then on.
std::string WrittenBy(const std::string& text) {
  TempDir dir;
  const std::string path = dir / "page.htm";
  PageFile file(path);
  EXPECT_TRUE(file.is_open());
  file.WritePageText(text);
  file.Close();
  return ReadFile(path);
}

TEST(PageFile, WritesUnderTheLineRule) {
  struct Case {
    const char* text;
    const char* bytes;
  };
  // Pairs are taken from the left and an odd percent sign stays: the five in "a%%%%%b%" are two
  // pairs and one over, so three are written. A line feed becomes CR LF, and percent signs with a
  // space between them are no pair.
  const std::vector<Case> cases = {
      {"100%%", "100%"},      {"%", "%"},
      {"%%%", "%%"},          {"%%%%", "%%"},
      {"a%%%%%b%", "a%%%b%"}, {"50%% off\n", "50% off\r\n"},
      {"\n", "\r\n"},         {"a\nb\n\n", "a\r\nb\r\n\r\n"},
      {"% %", "% %"},         {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WrittenBy(c.text), Page(c.bytes)) << c.text;
}

TEST(PageFile, BeginsWithTheByteOrderMark) {
  EXPECT_EQ(WrittenBy("<html>\n"), "\xEF\xBB\xBF<html>\r\n");
}

// A pair split between two calls is not joined: "50%" and "% off" each hold a lone sign, so both
// signs reach the disk.
TEST(PageFile, AppliesTheRuleToEachTextOnItsOwn) {
  TempDir dir;
  const std::string path = dir / "page.htm";
  PageFile file(path);
  file.WritePageText("50%");
  file.WritePageText("% off");
  file.Close();
  EXPECT_EQ(ReadFile(path), Page("50%% off"));
}

TEST(PageFile, WritesLongPagesWhole) {
  std::string text;
  std::string expected(kPageStart);
  // Each line loses a percent sign and gains a CR, so text and body are equally long; only
  // comparing the contents shows that the rule held all the way through.
  for (int i = 0; i < 20000; ++i) {
    text += "  <td>" + std::to_string(i) + "%%</td>\n";
    expected += "  <td>" + std::to_string(i) + "%</td>\r\n";
  }
  EXPECT_EQ(WrittenBy(text), expected);
}

// The read before Close must still find the old page, and the folder listing would show a
// temporary file left beside the new one.
TEST(PageFile, AppearsOnlyWhenClosedAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir / "index.htm";
  test::WriteFile(path, "old page");
  {
    PageFile file(path);
    ASSERT_TRUE(file.is_open());
    file.WritePageText("new page\n");
    EXPECT_EQ(ReadFile(path), "old page");
    file.Close();
    EXPECT_FALSE(file.is_open());
  }
  EXPECT_EQ(ReadFile(path), Page("new page\r\n"));
  EXPECT_EQ(test::ListFolder(dir.path()), std::vector<std::string>{"index.htm"});
}

TEST(PageFile, UnclosedPageIsDiscarded) {
  TempDir dir;
  const std::string path = dir / "index.htm";
  test::WriteFile(path, "old page");
  {
    PageFile file(path);
    // The scope ends without Close, so the destructor has to drop what was written and leave the
    // old page alone.
    file.WritePageText("half a page");
  }
  EXPECT_EQ(ReadFile(path), "old page");
  EXPECT_EQ(test::ListFolder(dir.path()), std::vector<std::string>{"index.htm"});
}

TEST(PageFile, GetsTheModeOfANewFile) {
  TempDir dir;
  const std::string path = dir / "page.htm";
  // The mask belongs to the whole process, so it is fixed while the page is made and put back
  // afterwards. The expected 0644 is 0666 less 022; a file left with the 0600 that mkstemp gives
  // would fail here.
  const mode_t mask = ::umask(022);
  {
    PageFile file(path);
    file.Close();
  }
  ::umask(mask);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(PageFile, CannotOpenWhereNoFileCanBe) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "folder.htm").c_str(), 0755), 0);
  for (const std::string& path :
       {dir / "missing/page.htm", dir / "folder.htm", dir.path() + "/", std::string()}) {
    PageFile file(path);
    EXPECT_FALSE(file.is_open()) << path;
    // Writing to and closing a file that never opened must do nothing: no exception, and no new
    // entry in the folder.
    file.WritePageText("text");
    file.Close();
  }
  EXPECT_EQ(test::ListFolder(dir.path()), std::vector<std::string>{"folder.htm"});
}

// Fills `file` with plain text up to `bytes` on disk, the mark included.
void FillTo(PageFile& file, std::size_t bytes) {
  const std::string chunk(std::size_t{1} << 20, 'x');
  // Counting starts at the mark's size. The filler has no percent sign or line feed, so each byte
  // passed in is one byte on disk, and the last part is cut to end exactly at `bytes`.
  for (std::size_t size = kPageStart.size(); size < bytes;) {
    const std::size_t part = std::min(chunk.size(), bytes - size);
    file.WritePageText(std::string_view(chunk).substr(0, part));
    size += part;
  }
}

TEST(PageFile, StopsAtTheBoundCountingBytesOnDisk) {
  TempDir dir;
  PageFile file(dir / "page.htm");
  // One byte is left. The line feed needs two and must be refused without using that byte up,
  // since the "%%" after it takes it. The page is then exactly at the bound, which is allowed, and
  // one more byte is not.
  FillTo(file, kMaxPageBytes - 1);
  EXPECT_THROW(file.WritePageText("\n"), PageOverflow);  // CR LF: two bytes
  EXPECT_NO_THROW(file.WritePageText("%%"));             // one "%"
  EXPECT_THROW(file.WritePageText("x"), PageOverflow);
}

StyleSettings PageStyle() {
  StyleSettings s;
  s.collection_title = "Trip";
  s.collection_desc = "";
  s.font_name = "Arial";
  s.values.FontColor = "#ff0000";
  s.values.PhotoTitle = "Dune";
  return s;
}

TEST(WritePage, SkipsAPageThatCannotBeOpened) {
  TempDir dir;
  StyleSettings settings = PageStyle();
  bool ran = false;
  WritePage(dir / "missing/page.htm", settings, [&](PageWriter&) {
    ran = true;
    settings.values.PhotoTitle = "changed";
  });
  // The callback is where the settings get changed, so a page that cannot be opened must not reach
  // it.
  EXPECT_FALSE(ran);
  EXPECT_EQ(settings, PageStyle());
}

// Two ways past the bound: many lines, or one line whose placeholders chain
// into gigabytes (1,000 font names of 1,000 photo titles of 3,000 bytes).
struct Overflow {
  const char* name;
  // Runs before the settings are copied for comparison, so its changes are part of the state that
  // must come back.
  void (*prepare)(StyleSettings&);
  // Has to go past the bound and so never return normally; the test fails if it does.
  void (*write)(PageWriter&);
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const Overflow& overflow, std::ostream* os) {
  *os << overflow.name;
}

class OverflowTest : public ::testing::TestWithParam<Overflow> {};

TEST_P(OverflowTest, LeavesTheOldPageAndPutsThePageStateBack) {
  TempDir dir;
  const std::string path = dir / "page.htm";
  test::WriteFile(path, "old page");
  StyleSettings settings = PageStyle();
  GetParam().prepare(settings);
  const StyleSettings before = settings;
  bool finished = false;
  WritePage(path, settings, [&](PageWriter& page) {
    StyleSettings& s = settings;
    // Changes for WritePage to undo: when the overflow cuts the callback short, nothing in the
    // callback itself puts them back.
    s.values.PhotoTitle += " changed";
    s.values.PhotoIndex = "7";
    s.thumb_width = s.thumb_height = s.table_width = 11;
    s.border_size_regulation = s.image_width = s.image_height = 12;
    page.WriteLine("<html>");
    GetParam().write(page);
    // Reached only if the write returned; the overflow must leave the callback before this, yet
    // not escape from WritePage.
    finished = true;
  });
  EXPECT_FALSE(finished);
  EXPECT_EQ(settings, before);
  EXPECT_EQ(ReadFile(path), "old page");
  EXPECT_EQ(test::ListFolder(dir.path()), std::vector<std::string>{"page.htm"});
}

void KeepStyle(StyleSettings&) {}

void WriteEndlessLines(PageWriter& page) {
  const std::string line(4096, 'x');
  // The exception thrown at the bound is the only way out of this loop.
  for (;;) page.WriteLine(line);
}

// The chain works because a value brought in is expanded in its turn: 1,000 x 1,000 x 3,000 is
// 3,000,000,000 bytes from one short title line.
void ChainTitleToGigabytes(StyleSettings& s) {
  s.collection_title = Repeated("%%FontName%%", 1000);
  s.font_name = Repeated("%%PhotoTitle%%", 1000);
  s.values.PhotoTitle = std::string(3000, 'x');
}

void WriteTitleLine(PageWriter& page) {
  page.WriteExpandedLine("<title>%%CollectionTitle%%</title>");
}

INSTANTIATE_TEST_SUITE_P(Ways, OverflowTest,
                         ::testing::Values(Overflow{"EndlessLines", KeepStyle, WriteEndlessLines},
                                           Overflow{"PlaceholderChain", ChainTitleToGigabytes,
                                                    WriteTitleLine}),
                         ByCaseName);

// Written, or left out by the bound; the system's refusals below.
TEST(WritePage, SaysWhatBecameOfThePage) {
  TempDir dir;
  StyleSettings settings = PageStyle();
  EXPECT_EQ(WritePage(dir / "page.htm", settings, WriteTitleLine), WriteStatus::kWritten);
  ChainTitleToGigabytes(settings);
  EXPECT_EQ(WritePage(dir / "page.htm", settings, WriteTitleLine), WriteStatus::kLeftOut);
}

class WritePageRefusedTest : public ::testing::TestWithParam<test::Refusal> {};

TEST_P(WritePageRefusedTest, SaysTheSystemRefusedThePage) {
  const test::RefusedPlace place(GetParam());
  if (!place.unavailable().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(place.unavailable());
  StyleSettings settings = PageStyle();
  // The same line and settings give kWritten in an ordinary folder, so the status here can only
  // come from the place.
  EXPECT_EQ(WritePage(place.path(), settings, WriteTitleLine), WriteStatus::kRefused);
}

INSTANTIATE_TEST_SUITE_P(Refusals, WritePageRefusedTest, ::testing::ValuesIn(test::kRefusals),
                         test::ByRefusal);

TEST(WritePage, WritesLinesExpandedOrAsTheyStand) {
  TempDir dir;
  const std::string path = dir / "page.htm";
  StyleSettings settings = PageStyle();
  WritePage(path, settings, [](PageWriter& page) {
    page.WriteExpandedLine("<title>%%PhotoTitle%%</title>");
    // WriteLine leaves placeholders unexpanded, but the line rule still applies, so
    // "%%PhotoTitle%%" comes out as "%PhotoTitle%".
    page.WriteLine("<b>%%PhotoTitle%%</b> 100%%");
    page.WriteLine("");
    // WriteExpanded adds no line end of its own, so the next call supplies it.
    page.WriteExpanded("<i>%%FontName%%</i>");
    page.WriteExpanded("\n");
  });
  EXPECT_EQ(ReadFile(path), Page("<title>Dune</title>\r\n"
                                 "<b>%PhotoTitle%</b> 100%\r\n"
                                 "\r\n"
                                 "<i>Arial</i>\r\n"));
}

TEST(AppendLines, AddsALineFeedAfterEachElement) {
  constexpr std::array<std::string_view, 3> lines = {"a", "", " b "};
  // The first element joins what the block already holds, and an empty element still adds its line
  // feed.
  std::string block = "x";
  AppendLines(block, lines);
  EXPECT_EQ(block, "xa\n\n b \n");
}

TEST(FindMarker, FindsTheFirstMarkerOfTheOrderAnywhereInTheText) {
  constexpr std::array<Marker, 3> order = {Marker::kTableContent, Marker::kNavigation,
                                           Marker::kHeaderPhotoTitle};
  EXPECT_EQ(FindMarker("   %%Navigation%%", order), Marker::kNavigation);
  // The place in `order` decides, not the place in the text: kNavigation comes first in the line,
  // but kTableContent is first in the order.
  EXPECT_EQ(FindMarker("%%Navigation%% %%TableContent%%", order), Marker::kTableContent);
  EXPECT_EQ(FindMarker("x%%HeaderPhotoTitle%%x", order), Marker::kHeaderPhotoTitle);
  EXPECT_EQ(FindMarker("%%TableMainImage%%", order), std::nullopt);
  EXPECT_EQ(FindMarker("%%navigation%% %Navigation%", order), std::nullopt);
}

// A template whose title line brings a marker in through its value.
constexpr std::array<std::string_view, 5> kTemplate = {
    "<html>",
    "  <title>%%PhotoTitle%%</title>",
    "   %%Navigation%%",
    "   %%TableMainImage%% <b>100%%</b>",
    "",
};
// The template's "%%TableMainImage%%" is not listed here, so its line is written as text.
constexpr std::array<Marker, 3> kOrder = {Marker::kNavigation, Marker::kHeaderPhotoTitle,
                                          Marker::kHeaderCollectionTitle};

// The page made by walking kTemplate, with each marker handed to the callback shown in brackets.
// The brackets replace the whole line, indent included, and the line rule halves the marker's
// percent signs.
std::string WalkTemplate(MarkerTest test, const std::string& photoTitle) {
  TempDir dir;
  const std::string path = dir / "page.htm";
  StyleSettings settings = PageStyle();
  settings.values.PhotoTitle = photoTitle;
  WritePage(path, settings, [&](PageWriter& page) {
    WriteTemplate(page, kTemplate, test, kOrder, [&](Marker marker) {
      page.WriteLine("[" + std::string(MarkerText(marker)) + "]");
    });
  });
  return ReadFile(path);
}

// The stored title line holds no marker of the order. The one its value brings in arrives after
// the test, so it is written as text.
TEST(WriteTemplate, TestsStoredLinesBeforeExpansion) {
  EXPECT_EQ(WalkTemplate(MarkerTest::kBeforeExpansion, "Dune %%HeaderPhotoTitle%%"),
            Page("<html>\r\n"
                 "  <title>Dune %HeaderPhotoTitle%</title>\r\n"
                 "[%Navigation%]\r\n"
                 "   %TableMainImage% <b>100%</b>\r\n"
                 "\r\n"));
}

// Here the test sees the expanded title line, finds the marker from the photo title and gives up
// the whole line, tags included, to the callback.
TEST(WriteTemplate, TestsExpandedLinesAfterExpansion) {
  EXPECT_EQ(WalkTemplate(MarkerTest::kAfterExpansion, "Dune %%HeaderPhotoTitle%%"),
            Page("<html>\r\n"
                 "[%HeaderPhotoTitle%]\r\n"
                 "[%Navigation%]\r\n"
                 "   %TableMainImage% <b>100%</b>\r\n"
                 "\r\n"));
  // With a plain title the same line is written, so it was the value that made it a marker line.
  EXPECT_EQ(WalkTemplate(MarkerTest::kAfterExpansion, "Dune"),
            Page("<html>\r\n"
                 "  <title>Dune</title>\r\n"
                 "[%Navigation%]\r\n"
                 "   %TableMainImage% <b>100%</b>\r\n"
                 "\r\n"));
}

TEST(WriteHeaderLine, WritesTheExpandedLineOnlyWhenShown) {
  TempDir dir;
  const std::string path = dir / "page.htm";
  StyleSettings settings = PageStyle();
  WritePage(path, settings, [](PageWriter& page) {
    // A line not shown leaves nothing behind, not even an empty line.
    WriteHeaderLine(page, false, "<b>%%CollectionDescription%%</b>");
    WriteHeaderLine(page, true, "<b>%%CollectionTitle%%</b>");
  });
  EXPECT_EQ(ReadFile(path), Page("<b>Trip</b>\r\n"));
}

}  // namespace
}  // namespace album

/*
 * Writes a page's navigation block into a temporary file and compares the whole file with the
 * expected lines. A case pairs a set of text fragments with a page range; WriteTextNavigation
 * joins them into lines, and the settings given to WritePage fill the font placeholders. Two
 * fragment sets cover both designs: one with an ellipsis where the radius ends, one that numbers
 * pages up to and including the radius. The shared strings below are the lines that recur from
 * case to case, already expanded and without line ends.
 */
#include "core/text_navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/build_settings.h"
#include "tests/support/test_support.h"

namespace album {
namespace {

// Links with "&nbsp;" around them and an ellipsis at the radius.
constexpr TextNavigationTexts kSpacedTexts = {
    .font_open_line =
        "   <font face=\"%%FontName%%\" size=\"%%FontSize4%%\" color=\"%%FontColor%%\">",
    .home_link_head = "   &nbsp;<a href=\"",
    .home_link_tail = "\">Home</a>&nbsp;",
    .back_start = "&nbsp;<a href=\"../",
    .back_end = "\">Back to collection</a>&nbsp;",
    .indent = "    ",
    .link_start = "&nbsp;<a href=\"",
    .prev_end = "\">Prev</a>&nbsp;",
    .number_end = "\">%d</a>&nbsp;",
    .next_end = "\">Next</a>&nbsp;",
    .current_page = "&nbsp;<b>%d</b>&nbsp;",
    .ellipsis = "&nbsp;...&nbsp;",
    .font_close_line = "   </font>",
};

// Bare links and every page within the radius numbered.
constexpr TextNavigationTexts kBareTexts = {
    .font_open_line =
        "   <font face=\"%%FontName%%\" size=\"%%FontSize4%%\" color=\"%%FontColor%%\">",
    .home_link_head = "   &nbsp;<a href=\"",
    .home_link_tail = "\">Home</a>&nbsp;",
    .back_start = "",
    .back_end = "",
    .indent = "    ",
    .link_start = "<a href=\"",
    .prev_end = "\">Prev</a>",
    .number_end = "\">%d</a>",
    .next_end = "\">Next</a>",
    .current_page = "&nbsp;<b>%d</b>&nbsp;",
    .ellipsis = "",
    .font_close_line = "   </font>",
};

// This is font_open_line after expansion, so it has to agree with the font name, size and colour
// that the test body sets.
const std::string kOpen = "   <font face=\"Arial\" size=\"2\" color=\"#ff0000\">";
// Built from kHomeAddress rather than spelled out, so the expected line follows when that address
// changes. The rest repeats home_link_head and home_link_tail, which bring their own leading
// spaces and get no indent.
const std::string kHome = [] {
  std::string line = "   &nbsp;<a href=\"";
  line += kHomeAddress;
  line += "\">Home</a>&nbsp;";
  return line;
}();
// The line is the indent, back_start, the name of the first index page and back_end. The "../"
// leads one folder up from the page that carries the link.
const std::string kBack = "    &nbsp;<a href=\"../index.htm\">Back to collection</a>&nbsp;";
const std::string kEllipsis = "    &nbsp;...&nbsp;";
const std::string kClose = "   </font>";

// The lines are listed without line ends, in the order they must appear in the file. The texts are
// held by pointer, so they have to outlive the cases, as the constants above do.
struct NavigationCase {
  const char* name;
  const TextNavigationTexts* texts;
  // current counts from 0, while the numbers shown to the reader count from 1: current 15 is
  // displayed as 16, and its neighbour 14.htm as 15. index_pages chooses between names such as
  // index-2.htm and 2.htm.
  TextNavigationRange range;
  std::vector<std::string> lines;
};

class TextNavigationTest : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(TextNavigationTest, WritesTheBlock) {
  const NavigationCase& c = GetParam();
  const test::TempDir dir;
  const std::string path = dir / "page.htm";
  StyleSettings settings;
  // Assigning std::string values sidesteps a false -Wrestrict of GCC 12 here.
  settings.font_name = std::string("Arial");
  // Only the values named in font_open_line are needed, so they are set directly as finished text
  // instead of being formatted from numbers.
  settings.values.FontSize4 = std::string("2");
  settings.values.FontColor = std::string("#ff0000");
  // The callback writes nothing but the navigation, so what follows the page start in the file
  // comes from WriteTextNavigation alone.
  WritePage(path, settings,
            [&](PageWriter& page) { WriteTextNavigation(page, *c.texts, c.range); });

  // WritePage begins the file with a fixed start of its own, which has to come first in the
  // expected text too.
  std::string expected(test::kPageStart);
  for (const std::string& line : c.lines) {
    expected += line;
    // Every line ends in CR LF, including the last one, so a bare LF or a missing final line end
    // fails the comparison.
    expected += "\r\n";
  }
  EXPECT_EQ(test::ReadFile(path), expected);
}

// A single page gets no numbers at all, not even its own. Otherwise Prev is left out on the first
// page and Next on the last. With an ellipsis text, pages nearer than the radius are numbered and
// the page exactly at the radius gives way to the ellipsis: current 6 with radius 4 numbers
// indexes 3 to 9 and puts the ellipsis at 2 and 10. This holds even where it hides one page only,
// as for the last of 5. With an empty ellipsis text the same range numbers indexes 2 to 10, and
// pages further out are dropped without a sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextNavigationTest,
    ::testing::Values(
        NavigationCase{
            "OnePhotoPage",
            &kSpacedTexts,
            {.index_pages = false, .current = 0, .count = 1, .radius = 10, .with_back_link = true},
            {kOpen, kHome, kBack, kClose}},
        NavigationCase{
            "OneIndexPage",
            &kSpacedTexts,
            {.index_pages = true, .current = 0, .count = 1, .radius = 10, .with_back_link = false},
            {kOpen, kHome, kClose}},
        NavigationCase{
            "SecondOfThreeIndexPages",
            &kSpacedTexts,
            {.index_pages = true, .current = 1, .count = 3, .radius = 10, .with_back_link = false},
            {kOpen, kHome, "    &nbsp;<a href=\"index.htm\">Prev</a>&nbsp;",
             "    &nbsp;<a href=\"index.htm\">1</a>&nbsp;", "    &nbsp;<b>2</b>&nbsp;",
             "    &nbsp;<a href=\"index-2.htm\">3</a>&nbsp;",
             "    &nbsp;<a href=\"index-2.htm\">Next</a>&nbsp;", kClose}},
        NavigationCase{"Photo15Of30Radius10",
                       &kSpacedTexts,
                       {.index_pages = false,
                        .current = 15,
                        .count = 30,
                        .radius = 10,
                        .with_back_link = true},
                       {kOpen,
                        kHome,
                        kBack,
                        "    &nbsp;<a href=\"14.htm\">Prev</a>&nbsp;",
                        kEllipsis,
                        "    &nbsp;<a href=\"6.htm\">7</a>&nbsp;",
                        "    &nbsp;<a href=\"7.htm\">8</a>&nbsp;",
                        "    &nbsp;<a href=\"8.htm\">9</a>&nbsp;",
                        "    &nbsp;<a href=\"9.htm\">10</a>&nbsp;",
                        "    &nbsp;<a href=\"10.htm\">11</a>&nbsp;",
                        "    &nbsp;<a href=\"11.htm\">12</a>&nbsp;",
                        "    &nbsp;<a href=\"12.htm\">13</a>&nbsp;",
                        "    &nbsp;<a href=\"13.htm\">14</a>&nbsp;",
                        "    &nbsp;<a href=\"14.htm\">15</a>&nbsp;",
                        "    &nbsp;<b>16</b>&nbsp;",
                        "    &nbsp;<a href=\"16.htm\">17</a>&nbsp;",
                        "    &nbsp;<a href=\"17.htm\">18</a>&nbsp;",
                        "    &nbsp;<a href=\"18.htm\">19</a>&nbsp;",
                        "    &nbsp;<a href=\"19.htm\">20</a>&nbsp;",
                        "    &nbsp;<a href=\"20.htm\">21</a>&nbsp;",
                        "    &nbsp;<a href=\"21.htm\">22</a>&nbsp;",
                        "    &nbsp;<a href=\"22.htm\">23</a>&nbsp;",
                        "    &nbsp;<a href=\"23.htm\">24</a>&nbsp;",
                        "    &nbsp;<a href=\"24.htm\">25</a>&nbsp;",
                        kEllipsis,
                        "    &nbsp;<a href=\"16.htm\">Next</a>&nbsp;",
                        kClose}},
        NavigationCase{
            "FirstOf12Radius10",
            &kSpacedTexts,
            {.index_pages = false, .current = 0, .count = 12, .radius = 10, .with_back_link = true},
            {kOpen, kHome, kBack, "    &nbsp;<b>1</b>&nbsp;",
             "    &nbsp;<a href=\"1.htm\">2</a>&nbsp;", "    &nbsp;<a href=\"2.htm\">3</a>&nbsp;",
             "    &nbsp;<a href=\"3.htm\">4</a>&nbsp;", "    &nbsp;<a href=\"4.htm\">5</a>&nbsp;",
             "    &nbsp;<a href=\"5.htm\">6</a>&nbsp;", "    &nbsp;<a href=\"6.htm\">7</a>&nbsp;",
             "    &nbsp;<a href=\"7.htm\">8</a>&nbsp;", "    &nbsp;<a href=\"8.htm\">9</a>&nbsp;",
             "    &nbsp;<a href=\"9.htm\">10</a>&nbsp;", kEllipsis,
             "    &nbsp;<a href=\"1.htm\">Next</a>&nbsp;", kClose}},
        NavigationCase{
            "Index6Of12Radius4WithEllipsis",
            &kSpacedTexts,
            {.index_pages = true, .current = 6, .count = 12, .radius = 4, .with_back_link = false},
            {kOpen, kHome, "    &nbsp;<a href=\"index-5.htm\">Prev</a>&nbsp;", kEllipsis,
             "    &nbsp;<a href=\"index-3.htm\">4</a>&nbsp;",
             "    &nbsp;<a href=\"index-4.htm\">5</a>&nbsp;",
             "    &nbsp;<a href=\"index-5.htm\">6</a>&nbsp;", "    &nbsp;<b>7</b>&nbsp;",
             "    &nbsp;<a href=\"index-7.htm\">8</a>&nbsp;",
             "    &nbsp;<a href=\"index-8.htm\">9</a>&nbsp;",
             "    &nbsp;<a href=\"index-9.htm\">10</a>&nbsp;", kEllipsis,
             "    &nbsp;<a href=\"index-7.htm\">Next</a>&nbsp;", kClose}},
        NavigationCase{
            "LastOf5Radius4EllipsisInPlaceOfTheFirstPage",
            &kSpacedTexts,
            {.index_pages = true, .current = 4, .count = 5, .radius = 4, .with_back_link = false},
            {kOpen, kHome, "    &nbsp;<a href=\"index-3.htm\">Prev</a>&nbsp;", kEllipsis,
             "    &nbsp;<a href=\"index-1.htm\">2</a>&nbsp;",
             "    &nbsp;<a href=\"index-2.htm\">3</a>&nbsp;",
             "    &nbsp;<a href=\"index-3.htm\">4</a>&nbsp;", "    &nbsp;<b>5</b>&nbsp;", kClose}},
        NavigationCase{
            "Index6Of12Radius4WithoutEllipsis",
            &kBareTexts,
            {.index_pages = true, .current = 6, .count = 12, .radius = 4, .with_back_link = false},
            {kOpen, kHome, "    <a href=\"index-5.htm\">Prev</a>",
             "    <a href=\"index-2.htm\">3</a>", "    <a href=\"index-3.htm\">4</a>",
             "    <a href=\"index-4.htm\">5</a>", "    <a href=\"index-5.htm\">6</a>",
             "    &nbsp;<b>7</b>&nbsp;", "    <a href=\"index-7.htm\">8</a>",
             "    <a href=\"index-8.htm\">9</a>", "    <a href=\"index-9.htm\">10</a>",
             "    <a href=\"index-10.htm\">11</a>", "    <a href=\"index-7.htm\">Next</a>",
             kClose}},
        NavigationCase{
            "FirstOf12Radius4WithoutEllipsis",
            &kBareTexts,
            {.index_pages = true, .current = 0, .count = 12, .radius = 4, .with_back_link = false},
            {kOpen, kHome, "    &nbsp;<b>1</b>&nbsp;", "    <a href=\"index-1.htm\">2</a>",
             "    <a href=\"index-2.htm\">3</a>", "    <a href=\"index-3.htm\">4</a>",
             "    <a href=\"index-4.htm\">5</a>", "    <a href=\"index-1.htm\">Next</a>", kClose}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace album

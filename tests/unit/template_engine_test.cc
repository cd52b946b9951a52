/*
 * Checks how an album's style settings become text in page templates, against exact expected
 * strings. The work runs in two stages: FormatTemplateValues turns the numeric settings into the
 * strings of `values`, then ExpandPlaceholders puts those strings, together with the titles and
 * font name held directly in the settings, into a template line. The tests take the stages apart:
 * the formatting tests read `values` after the call, while the expansion tests fill `values` by
 * hand and skip the formatting. Further tables pin down HtmlEscape, PageFileName and
 * ApplyTextLimit, which work from their arguments alone here.
 */
#include "core/template_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/album_builder.h"

namespace album {
namespace {

// Every field a distinct value, so a value read from the wrong field shows.
StyleSettings DistinctStyle() {
  StyleSettings s;
  // Colours keep red in the lowest byte, then green, then blue: 0x00332211 holds red 0x11, green
  // 0x22 and blue 0x33, and so becomes "#112233". Unequal bytes make swapped channels visible,
  // which a grey would hide.
  s.back_color = 0x00332211;
  s.table_width = 101;
  s.table_height = 102;
  s.table_spacing = 103;
  s.table_padding = 104;
  s.table_border_size = 105;
  // Style 1 lets table_border_color reach the output. With 0 or 2 the formatted text is empty, and
  // a wrong border colour would go unnoticed.
  s.table_border_style = 1;
  s.table_border_color = 0x00665544;
  s.table_back_color = 0x00998877;
  s.table_item_back_color = 0x00ccbbaa;
  s.font_color = 0x00ffeedd;
  s.font_size1 = 1;
  s.font_size2 = 2;
  s.font_size3 = 3;
  s.font_size4 = 4;
  s.font_size5 = 5;
  s.thumb_border_color = 0x00030201;
  s.thumb_width = 201;
  s.thumb_height = 202;
  s.image_width = 301;
  s.image_height = 302;
  s.thumb_border_size = 12;
  s.border_size_regulation = 7;
  return s;
}

TEST(FormatTemplateValues, FormatsEveryStyleValueAndLeavesThePageValues) {
  StyleSettings settings = DistinctStyle();
  // Formatting has no source for these five page values, so they are filled in before the call to
  // show that it neither clears nor overwrites them.
  settings.values.PhotoIndex = "4";
  settings.values.PhotoFileIndex = "3";
  settings.values.PhotoPath = "images/3.jpg";
  settings.values.PhotoPage = "pages/3.htm";
  settings.values.PhotoTitle = "Dune";

  // The argument is the number of photos. It comes back as PhotoCount "9", the one formatted value
  // that is not taken from a style field.
  settings.FormatTemplateValues(9);

  TemplateValues expected;
  expected.BackColor = "#112233";
  expected.TableWidth = "101";
  expected.TableHeight = "102";
  expected.TableSpacing = "103";
  expected.TablePadding = "104";
  expected.TableBorderSize = "105";
  // The value is a whole HTML attribute rather than a bare colour, so a template places it inside
  // a tag and an empty value drops the attribute altogether.
  expected.TableBorderStyle = "bordercolor=\"#445566\"";
  expected.TableBackColor = "#778899";
  expected.TableItemBackColor = "#aabbcc";
  expected.FontColor = "#ddeeff";
  expected.FontSize1 = "1";
  expected.FontSize2 = "2";
  expected.FontSize3 = "3";
  expected.FontSize4 = "4";
  expected.FontSize5 = "5";
  expected.PhotoIndex = "4";
  expected.PhotoFileIndex = "3";
  expected.PhotoPath = "images/3.jpg";
  expected.PhotoPage = "pages/3.htm";
  expected.PhotoTitle = "Dune";
  expected.PhotoCount = "9";
  expected.PhotoBorderColor = "#010203";
  expected.THUMB_WIDTH = "201";
  expected.THUMB_HEIGHT = "202";
  expected.IMAGE_WIDTH = "301";
  expected.IMAGE_HEIGHT = "302";
  expected.BORDER_SIZE = "12";
  expected.BORDER_SIZE_REGULATION = "7";
  EXPECT_EQ(settings.values, expected);
}

// A row changes some settings and looks at one resulting string. The lambdas capture nothing, so
// they convert to the plain function pointer, and the pointer to member lets a single test body
// read whichever field the row names.
struct ValueTextCase {
  const char* name;
  void (*configure)(StyleSettings&);
  int photoCount;
  std::string TemplateValues::*value;
  const char* expected;
};

class ValueTextTest : public ::testing::TestWithParam<ValueTextCase> {};

TEST_P(ValueTextTest, FormatsAsDesigned) {
  const ValueTextCase& c = GetParam();
  StyleSettings settings;
  // The settings must be changed before formatting, because the strings are worked out during that
  // call. Whatever a row leaves alone keeps its StyleSettings default.
  c.configure(settings);
  settings.FormatTemplateValues(c.photoCount);
  EXPECT_EQ(settings.values.*c.value, c.expected);
}

// The colour rows work on single bytes: 16711680 is 0xff0000, so only the blue byte is set and the
// text is "#0000ff". In 0x7fff0000 the top byte 0x7f is dropped, giving the same text, and -1 has
// all its bits set, giving "#ffffff". A negative width is not clamped; it is written as "-1".
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueTextTest,
    ::testing::Values(
        ValueTextCase{"BlueOnly", [](StyleSettings& s) { s.back_color = 16711680; }, 1,
                      &TemplateValues::BackColor, "#0000ff"},
        ValueTextCase{"HighByteIgnored", [](StyleSettings& s) { s.back_color = 0x7fff0000; }, 1,
                      &TemplateValues::BackColor, "#0000ff"},
        ValueTextCase{"NegativeColourUsesItsLowBytes", [](StyleSettings& s) { s.back_color = -1; },
                      1, &TemplateValues::BackColor, "#ffffff"},
        ValueTextCase{"RedOnly", [](StyleSettings& s) { s.font_color = 255; }, 1,
                      &TemplateValues::FontColor, "#ff0000"},
        ValueTextCase{"NegativeNumber", [](StyleSettings& s) { s.table_width = -1; }, 1,
                      &TemplateValues::TableWidth, "-1"},
        ValueTextCase{"BorderStyleOne",
                      [](StyleSettings& s) {
                        s.table_border_style = 1;
                        s.table_border_color = 255;
                      },
                      1, &TemplateValues::TableBorderStyle, "bordercolor=\"#ff0000\""},
        ValueTextCase{"BorderStyleZero",
                      [](StyleSettings& s) {
                        // The colour is set here too, so the empty result shows that the style
                        // decides whether the attribute is written.
                        s.table_border_style = 0;
                        s.table_border_color = 255;
                      },
                      1, &TemplateValues::TableBorderStyle, ""},
        ValueTextCase{"BorderStyleTwo",
                      [](StyleSettings& s) {
                        // A style of 2 tells a test for exactly 1 apart from a test for any
                        // nonzero value.
                        s.table_border_style = 2;
                        s.table_border_color = 255;
                      },
                      1, &TemplateValues::TableBorderStyle, ""},
        ValueTextCase{"NoPhotos", [](StyleSettings&) {}, 0, &TemplateValues::PhotoCount, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Settings whose values are short and easy to spot in an expanded line.
StyleSettings ExpansionStyle() {
  // The strings are set directly, so "BC" need not look like a colour. None of them contains "%%",
  // so a row that plants a placeholder in one value sees only the effect of that value.
  StyleSettings s;
  s.collection_title = "Trip";
  s.collection_desc = "Summer";
  s.font_name = "Arial";
  s.values.BackColor = "BC";
  s.values.TableWidth = "TW";
  s.values.TableHeight = "TH";
  s.values.TableSpacing = "TS";
  s.values.TablePadding = "TP";
  s.values.TableBorderSize = "TBS";
  s.values.TableBorderStyle = "TBST";
  s.values.TableBackColor = "TBC";
  s.values.TableItemBackColor = "TIBC";
  s.values.FontColor = "FC";
  s.values.FontSize1 = "F1";
  s.values.FontSize2 = "F2";
  s.values.FontSize3 = "F3";
  s.values.FontSize4 = "F4";
  s.values.FontSize5 = "F5";
  s.values.PhotoIndex = "PI";
  // No placeholder stands for this value: %%PhotoFileIndex%% stays in the line as written, and
  // this text must not turn up in any result.
  s.values.PhotoFileIndex = "never shown";
  s.values.PhotoPath = "PPATH";
  s.values.PhotoPage = "PPAGE";
  s.values.PhotoTitle = "PT";
  s.values.PhotoCount = "PC";
  s.values.PhotoBorderColor = "PBC";
  s.values.BORDER_SIZE = "B";
  s.values.BORDER_SIZE_REGULATION = "R";
  s.values.THUMB_WIDTH = "W";
  s.values.THUMB_HEIGHT = "H";
  s.values.IMAGE_WIDTH = "IW";
  s.values.IMAGE_HEIGHT = "IH";
  return s;
}

TEST(ExpandPlaceholders, ReplacesEachOfTheThirtyPlaceholdersByItsValue) {
  const StyleSettings settings = ExpansionStyle();
  // The closing "%%" is part of each name. Without it BORDER_SIZE would also match the start of
  // BORDER_SIZE_REGULATION and leave "B_REGULATION%%" behind.
  std::string line =
      "%%BackColor%%|%%CollectionTitle%%|%%CollectionDescription%%|%%TableWidth%%|"
      "%%TableHeight%%|%%TableSpacing%%|%%TablePadding%%|%%TableBorderSize%%|"
      "%%TableBorderStyle%%|%%TableBackColor%%|%%TableItemBackColor%%|%%FontName%%|"
      "%%FontColor%%|%%FontSize1%%|%%FontSize2%%|%%FontSize3%%|%%FontSize4%%|%%FontSize5%%|"
      "%%PhotoIndex%%|%%PhotoPath%%|%%PhotoPage%%|%%PhotoTitle%%|%%PhotoCount%%|"
      "%%PhotoBorderColor%%|%%BORDER_SIZE%%|%%BORDER_SIZE_REGULATION%%|%%THUMB_WIDTH%%|"
      "%%THUMB_HEIGHT%%|%%IMAGE_WIDTH%%|%%IMAGE_HEIGHT%%|%%PhotoFileIndex%%";
  settings.ExpandPlaceholders(line);
  EXPECT_EQ(line,
            "BC|Trip|Summer|TW|TH|TS|TP|TBS|TBST|TBC|TIBC|Arial|FC|F1|F2|F3|F4|F5|PI|PPATH|PPAGE|"
            "PT|PC|PBC|B|R|W|H|IW|IH|%%PhotoFileIndex%%");
}

struct ExpansionCase {
  const char* name;
  void (*configure)(StyleSettings&);
  const char* line;
  const char* expected;
};

class ExpansionTest : public ::testing::TestWithParam<ExpansionCase> {};

// Expansion escapes the collection title and description but inserts the photo title and font name
// as they are. Escaping comes before later placeholders are handled: a title of "%%PhotoCount%%"
// becomes "%%%%PhotoCount%%%%", whose middle is still a placeholder, and so ends as "%%PC%%".
TEST_P(ExpansionTest, ExpandsAsDesigned) {
  const ExpansionCase& c = GetParam();
  StyleSettings settings = ExpansionStyle();
  c.configure(settings);
  // Expansion edits the string in place, so the row's literal is copied first.
  std::string line = c.line;
  settings.ExpandPlaceholders(line);
  EXPECT_EQ(line, c.expected);
}

// Stands in the rows that test ExpansionStyle unchanged, since the test body calls configure
// without checking for null.
void Keep(StyleSettings&) {}

// Placeholders are handled one name after another in a fixed order, so an inserted value can bring
// in a name whose turn is still to come. A photo title "#%%PhotoCount%%" ends as "#PC", but
// "#%%PhotoIndex%%" stays because that name has had its turn. With "%%Font" as font name,
// "%%FontName%%Color%%" first becomes "%%FontColor%%" and then "FC". For one name the search goes
// on behind the inserted text; starting over would never finish on a value holding its own
// placeholder.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpansionTest,
    ::testing::Values(
        ExpansionCase{"EveryOccurrence", Keep, "<td width=\"%%TableWidth%%\">%%TableWidth%%</td>",
                      "<td width=\"TW\">TW</td>"},
        ExpansionCase{"OtherLetterCaseStays", Keep, "%%tablewidth%% %%TABLEWIDTH%%",
                      "%%tablewidth%% %%TABLEWIDTH%%"},
        ExpansionCase{"UnknownNamesAndMarkersStay", Keep, "%%Nothing%% %%Navigation%%",
                      "%%Nothing%% %%Navigation%%"},
        ExpansionCase{"LineWithoutPlaceholder", Keep, "  <center>", "  <center>"},
        ExpansionCase{"EmptyBorderStyleLeavesOnlyThePlaceholderOut",
                      [](StyleSettings& s) { s.values.TableBorderStyle = ""; },
                      "bgcolor=\"x\" %%TableBorderStyle%%>", "bgcolor=\"x\" >"},
        ExpansionCase{"CollectionTitleEscaped",
                      [](StyleSettings& s) { s.collection_title = "R&D x < y"; },
                      "<title>%%CollectionTitle%%</title>", "<title>R&amp;D x &lt; y</title>"},
        ExpansionCase{"EntityInTitleEscapedAgain",
                      [](StyleSettings& s) { s.collection_title = "Fish &amp; chips"; },
                      "%%CollectionTitle%%", "Fish &amp;amp; chips"},
        ExpansionCase{"PercentInTitleDoubled",
                      [](StyleSettings& s) { s.collection_title = "50% off"; },
                      "%%CollectionTitle%%", "50%% off"},
        ExpansionCase{"DescriptionEscaped",
                      [](StyleSettings& s) { s.collection_desc = "\"big\" > small"; },
                      "%%CollectionDescription%%", "&quot;big&quot; &gt; small"},
        ExpansionCase{"PhotoTitleUnescaped",
                      [](StyleSettings& s) { s.values.PhotoTitle = "50% off & <b>"; },
                      "alt=\"%%PhotoTitle%%\"", "alt=\"50% off & <b>\""},
        ExpansionCase{"FontNameUnescaped", [](StyleSettings& s) { s.font_name = "A&B \"Sans\""; },
                      "%%FontName%%", "A&B \"Sans\""},
        ExpansionCase{"LaterPlaceholderInAValueExpands",
                      [](StyleSettings& s) { s.values.PhotoTitle = "#%%PhotoCount%%"; },
                      "%%PhotoTitle%%", "#PC"},
        ExpansionCase{"EarlierPlaceholderInAValueStays",
                      [](StyleSettings& s) { s.values.PhotoTitle = "#%%PhotoIndex%%"; },
                      "%%PhotoTitle%%", "#%%PhotoIndex%%"},
        ExpansionCase{"FontNameShowsTheFontColour",
                      [](StyleSettings& s) { s.font_name = "%%FontColor%%"; }, "%%FontName%%",
                      "FC"},
        ExpansionCase{"ValueCompletesALaterPlaceholderWithTheTextAfterIt",
                      [](StyleSettings& s) { s.font_name = "%%Font"; },
                      "%%FontName%%Color%% %%FontName%%Size1%%", "FC F1"},
        ExpansionCase{"PlaceholderInTheEscapedTitleExpands",
                      [](StyleSettings& s) { s.collection_title = "%%PhotoCount%%"; },
                      "%%CollectionTitle%%|%%PhotoCount%%", "%%PC%%|PC"},
        ExpansionCase{"ValueHoldingItsOwnPlaceholderIsNotSearchedAgain",
                      [](StyleSettings& s) { s.values.PhotoTitle = "%%PhotoTitle%%!"; },
                      "%%PhotoTitle%% %%PhotoTitle%%", "%%PhotoTitle%%! %%PhotoTitle%%!"},
        ExpansionCase{"UnsetValueExpandsToNothing",
                      [](StyleSettings& s) { s.values.PhotoPage = ""; }, "[%%PhotoPage%%]", "[]"}),
    [](const auto& info) { return std::string(info.param.name); });

// The ampersand has to be replaced before the brackets and quotes, because their entities contain
// one: the other way round, "<" would end as "&amp;lt;". Existing entities get no special
// treatment, so "&lt;" is escaped again. Apostrophes stay.
TEST(HtmlEscape, ReplacesInItsOrder) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"plain", "plain"},
      {"it's", "it's"},
      {"100%", "100%%"},
      {"a&b", "a&amp;b"},
      {"<b>", "&lt;b&gt;"},
      {"\"q\"", "&quot;q&quot;"},
      {"&lt;", "&amp;lt;"},
      {"%&<>\"", "%%&amp;&lt;&gt;&quot;"},
  };
  for (const Case& c : cases) EXPECT_EQ(HtmlEscape(c.text), c.escaped) << c.text;
}

// Index 0 of the index pages has no number in its name, while photo pages are numbered from 0. An
// index below 0 or not below the count gives an empty name for both kinds, so with a count of 0
// even the first index page has none.
TEST(PageFileName, NamesIndexAndPhotoPages) {
  struct Case {
    bool isIndex;
    int index;
    int count;
    const char* name;
  };
  const std::vector<Case> cases = {
      {true, 0, 5, "index.htm"},   {true, 1, 5, "index-1.htm"},
      {true, 2, 5, "index-2.htm"}, {false, 0, 5, "0.htm"},
      {false, 2, 5, "2.htm"},      {false, 12, 13, "12.htm"},
      {false, 5, 5, ""},           {true, 0, 0, ""},
      {false, -1, 5, ""},          {true, -1, 5, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PageFileName(c.isIndex, c.index, c.count), c.name)
        << c.isIndex << " " << c.index << " " << c.count;
  }
}

// text_limit_type as a configuration gives it.
constexpr int kTruncate = 0;
constexpr int kWrap = 1;
// ApplyTextLimit takes the type as a plain int, which also lets the rows below pass 2 and -1. The
// assertions stop the build if the enumerators drift away from these numbers.
static_assert(kTruncate == static_cast<int>(TextLimitType::kTruncate));
static_assert(kWrap == static_cast<int>(TextLimitType::kWrap));

// A title no longer than the limit stays whole, as does any title with a limit of 0 or less.
// Truncating "Seven c" to 5 keeps 5 - 3 = 2 bytes, "Se", and adds "..."; limits below 3 keep
// nothing, so the result can be longer than the limit. Wrapping puts the mark behind the byte at
// the position, counted from 0: with limit 5 the first piece is six bytes, "abcdef", and the later
// ones five.
TEST(ApplyTextLimit, ShortensCaptionTitles) {
  struct Case {
    const char* title;
    int limit;
    int type;
    const char* result;
  };
  const std::vector<Case> cases = {
      // Truncate keeps limit - 3 bytes and adds the mark.
      {"Nineteen bytes long", 10, kTruncate, "Ninetee..."},
      {"Seven c", 5, kTruncate, "Se..."},
      {"Exact", 5, kTruncate, "Exact"},
      {"Longer", 3, kTruncate, "..."},
      {"Longer", 2, kTruncate, "..."},
      {"Longer", 1, kTruncate, "..."},
      {"Longer", 0, kTruncate, "Longer"},
      {"Longer", -4, kTruncate, "Longer"},
      // Wrap marks every byte position above 0 that is a multiple of the limit.
      {"abcdefghijkl", 5, kWrap, "abcdef<br>ghijk<br>l"},
      {"abcdefgh", 3, kWrap, "abcd<br>efg<br>h"},
      {"abcdefghijk", 5, kWrap, "abcdef<br>ghijk<br>"},
      {"abc", 1, kWrap, "ab<br>c<br>"},
      {"Exact", 5, kWrap, "Exact"},
      // Any other type leaves the title whole.
      {"A long title", 4, 2, "A long title"},
      {"A long title", 4, -1, "A long title"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplyTextLimit(c.title, c.limit, c.type), c.result)
        << c.title << " limit " << c.limit << " type " << c.type;
  }
}

// Limits count bytes, and a cut or mark that falls inside a character moves forward to its end,
// never back. The four-byte character with limit 4 shows the price: 4 - 3 = 1 byte was to be kept,
// but all four are, so the result has seven bytes.
TEST(ApplyTextLimit, NeverSplitsAUtf8Character) {
  struct Case {
    const char* title;
    int limit;
    int type;
    const char* result;
  };
  const std::vector<Case> cases = {
      // "é" is two bytes (3 and 4 here): a cut before byte 4 moves behind it.
      {"Caf\xC3\xA9 au lait", 7, kTruncate, "Caf\xC3\xA9..."},
      {"Caf\xC3\xA9 au lait", 8, kTruncate, "Caf\xC3\xA9..."},
      {"Caf\xC3\xA9 au lait", 6, kTruncate, "Caf..."},
      // A four-byte character cut after its first byte.
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 4, kTruncate, "\xF0\x9F\x98\x80..."},
      // Three-byte characters: marks due after bytes 4, 8 and 12 stand at the
      // ends of the characters holding them.
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xA7\xE3\x81\x99", 4, kWrap,
       "\xE6\x97\xA5\xE6\x9C\xAC<br>\xE8\xAA\x9E<br>\xE3\x81\xA7\xE3\x81\x99<br>"},
      // Two marks due inside one character stand together at its end.
      {"\xC3\xA9\xC3\xA9", 1, kWrap, "\xC3\xA9<br>\xC3\xA9<br><br>"},
      // ASCII after a multi-byte character keeps its designed positions.
      {"\xC3\xA9"
       "abcdef",
       3, kWrap,
       "\xC3\xA9"
       "ab<br>cde<br>f"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplyTextLimit(c.title, c.limit, c.type), c.result)
        << c.title << " limit " << c.limit << " type " << c.type;
  }
}

TEST(ApplyTextLimit, WalksMalformedUtf8Safely) {
  // Stray continuation bytes and a lead byte without its continuation count
  // as characters of their own: nothing is lost and nothing runs past the end.
  const std::string stray = "\x80\x80\x80\x80\x80\x80\x80\x80";
  EXPECT_EQ(ApplyTextLimit(stray, 5, kTruncate), "\x80\x80...");
  // The only position due is 4, so the mark follows the fifth byte; position 8 would lie just past
  // the end of the eight bytes.
  EXPECT_EQ(ApplyTextLimit(stray, 4, kWrap), "\x80\x80\x80\x80\x80<br>\x80\x80\x80");
  const std::string cutShort = "ab\xE6";
  // The lead byte at position 2 announces two more bytes that do not exist. The mark goes behind
  // the lead byte, at the end of the string.
  EXPECT_EQ(ApplyTextLimit(cutShort, 2, kWrap), "ab\xE6<br>");
  // Six bytes exceed the limit of 5, so two are kept, and the incomplete character at the end
  // falls away with the rest.
  EXPECT_EQ(ApplyTextLimit("abcd\xF0\x9F", 5, kTruncate), "ab...");
}

}  // namespace
}  // namespace album

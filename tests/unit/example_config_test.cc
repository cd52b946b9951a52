// The example configuration the README points at and the demo runs: it sets
// every style attribute, and its text is readable on every background the
// pages put behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <string>

#include "core/album_builder.h"
#include "core/platform/xml_dom.h"
#include "tests/support/example_album.h"
#include "tests/support/test_support.h"

namespace album {
namespace {

// A misspelt attribute would be silently ignored, so the names must be
// exactly the 35 the programs read.
TEST(ExampleConfig, SetsEveryStyleAttributeByItsName) {
  const xml::Document example = xml::Document::Load(test::ExampleConfigPath());
  ASSERT_TRUE(example);
  const xml::Element style = example.Root().FirstChild("style");
  ASSERT_TRUE(style);
  std::set<std::string> missing;
  for (const auto& [key, value] : test::DefaultStyle()) {
    if (!style.Attribute(key)) missing.insert(key);
  }
  EXPECT_EQ(missing, std::set<std::string>{});
}

// WCAG 2 relative luminance of a COLORREF colour (red in the low byte).
double Luminance(int colorref) {
  const auto channel = [&](int shift) {
    const double c = ((colorref >> shift) & 0xFF) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(0) + 0.7152 * channel(8) + 0.0722 * channel(16);
}

double Contrast(int a, int b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ContrastTest, FollowsTheWcagFormula) {
  EXPECT_DOUBLE_EQ(Contrast(0x000000, 0xFFFFFF), 21.0);
  EXPECT_DOUBLE_EQ(Contrast(0x336699, 0x336699), 1.0);
  // #777777 on white is the classic just-failing grey: 4.48 : 1.
  EXPECT_NEAR(Contrast(0x777777, 0xFFFFFF), 4.48, 0.01);
  // Red in the low byte: pure red and pure blue differ in luminance.
  EXPECT_NEAR(Luminance(0x0000FF), 0.2126, 1e-9);
  EXPECT_NEAR(Luminance(0xFF0000), 0.0722, 1e-9);
}

struct Background {
  const char* name;
  const char* where;
  int StyleSettings::*color;
};

void PrintTo(const Background& background, std::ostream* out) {
  *out << background.name;
}

// Every background the page texts (all in font_color, links included) stand on.
const Background kBackgrounds[] = {
    {"back_color", "page background", &StyleSettings::back_color},
    {"table_back_color", "thumbnail table", &StyleSettings::table_back_color},
    {"table_item_back_color", "thumbnail cell, under its caption",
     &StyleSettings::table_item_back_color},
    {"thumb_border_color", "header bar of stripalbum and sidealbum",
     &StyleSettings::thumb_border_color},
};

class ExampleContrastTest : public testing::TestWithParam<Background> {};

INSTANTIATE_TEST_SUITE_P(Backgrounds, ExampleContrastTest, testing::ValuesIn(kBackgrounds),
                         [](const testing::TestParamInfo<Background>& info) {
                           return std::string(info.param.name);
                         });

TEST_P(ExampleContrastTest, TextIsReadable) {
  AlbumBuilder example;
  ASSERT_TRUE(example.LoadConfiguration(test::ExampleConfigPath()));
  const StyleSettings& style = example.settings;
  EXPECT_GE(Contrast(style.font_color, style.*GetParam().color), 4.5) << GetParam().where;
}

}  // namespace
}  // namespace album

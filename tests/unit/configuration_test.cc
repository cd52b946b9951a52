/*
 * Checks that album settings and photos are read correctly from an XML configuration, and that
 * style settings survive being written out and read back. The loading tests write a configuration
 * into a temporary folder, call LoadConfiguration on a builder and compare its settings and
 * photos. The round-trip tests drive a ConfigDocument directly, in the order CreateNew,
 * CreateCollection, WriteStyle, Save. DistinctStyle(), DistinctSettings() and
 * kDistinctStyleElement hold the same values as attributes, as fields and as XML text, so a change
 * to one has to be made in all three.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/album_builder.h"
#include "core/config_document.h"
#include "tests/support/test_support.h"

namespace album {
namespace {

using test::ReadFile;
using test::TempDir;
using test::TestConfig;
using test::WriteFile;

// Every style key with a value of its own.
std::map<std::string, std::string> DistinctStyle() {
  // The numbers run from 101 to 129 without repeats, so a field filled from the wrong attribute
  // shows up as a mismatch. The last one, -130, covers the minus sign, and the description holds
  // characters that XML must escape.
  return {
      {"preset_version", "v2"},
      {"preset_name", "Name"},
      {"preset_desc", "Desc & <more>"},
      {"preset_builder", "Builder"},
      {"font_name", "Font Face"},
      {"font_color", "101"},
      {"font_size1", "102"},
      {"font_size2", "103"},
      {"font_size3", "104"},
      {"font_size4", "105"},
      {"font_size5", "106"},
      {"photo_quality", "107"},
      {"photo_width", "108"},
      {"photo_height", "109"},
      {"back_color", "110"},
      {"table_columns", "111"},
      {"table_rows", "112"},
      {"table_width", "113"},
      {"table_height", "114"},
      {"table_spacing", "115"},
      {"table_padding", "116"},
      {"table_back_color", "117"},
      {"table_border_size", "118"},
      {"table_border_style", "119"},
      {"table_border_color", "120"},
      {"table_item_back_color", "121"},
      {"thumb_type", "122"},
      {"thumb_style", "123"},
      {"thumb_width", "124"},
      {"thumb_height", "125"},
      {"thumb_border_size", "126"},
      {"thumb_border_color", "127"},
      {"thumb_back_color", "128"},
      {"text_limit", "129"},
      {"text_limit_type", "-130"},
  };
}

// DistinctStyle() as settings.
StyleSettings DistinctSettings() {
  // A new style field has to be added here and in the map. If it is missing from both, it keeps
  // its default on either side of the comparison and the tests pass without covering it.
  StyleSettings s;
  s.preset_version = "v2";
  s.preset_name = "Name";
  s.preset_desc = "Desc & <more>";
  s.preset_builder = "Builder";
  s.font_name = "Font Face";
  s.font_color = 101;
  s.font_size1 = 102;
  s.font_size2 = 103;
  s.font_size3 = 104;
  s.font_size4 = 105;
  s.font_size5 = 106;
  s.photo_quality = 107;
  s.photo_width = 108;
  s.photo_height = 109;
  s.back_color = 110;
  s.table_columns = 111;
  s.table_rows = 112;
  s.table_width = 113;
  s.table_height = 114;
  s.table_spacing = 115;
  s.table_padding = 116;
  s.table_back_color = 117;
  s.table_border_size = 118;
  s.table_border_style = 119;
  s.table_border_color = 120;
  s.table_item_back_color = 121;
  s.thumb_type = 122;
  s.thumb_style = 123;
  s.thumb_width = 124;
  s.thumb_height = 125;
  s.thumb_border_size = 126;
  s.thumb_border_color = 127;
  s.thumb_back_color = 128;
  s.text_limit = 129;
  s.text_limit_type = -130;
  return s;
}

// The style element WriteStyle makes of DistinctSettings(): texts first,
// then numbers, in their fixed order.
constexpr const char* kDistinctStyleElement =
    "<style preset_version=\"v2\" preset_name=\"Name\" preset_desc=\"Desc &amp; &lt;more&gt;\" "
    "preset_builder=\"Builder\" font_name=\"Font Face\" font_color=\"101\" font_size1=\"102\" "
    "font_size2=\"103\" font_size3=\"104\" font_size4=\"105\" font_size5=\"106\" "
    "photo_quality=\"107\" photo_width=\"108\" photo_height=\"109\" back_color=\"110\" "
    "table_columns=\"111\" table_rows=\"112\" table_width=\"113\" table_height=\"114\" "
    "table_spacing=\"115\" table_padding=\"116\" table_back_color=\"117\" "
    "table_border_size=\"118\" table_border_style=\"119\" table_border_color=\"120\" "
    "table_item_back_color=\"121\" thumb_type=\"122\" thumb_style=\"123\" thumb_width=\"124\" "
    "thumb_height=\"125\" thumb_border_size=\"126\" thumb_border_color=\"127\" "
    "thumb_back_color=\"128\" text_limit=\"129\" text_limit_type=\"-130\"/>";

TEST(LoadConfigurationTest, FillsEveryStyleFieldFromItsAttribute) {
  TempDir dir;
  const TestConfig config{"Trip", "Days", {}, DistinctStyle()};
  WriteFile(dir / "cfg.xml", config.ToXml());
  AlbumBuilder builder;
  ASSERT_TRUE(builder.LoadConfiguration(dir / "cfg.xml"));
  StyleSettings expected = DistinctSettings();
  // Title and description are the first two members of TestConfig, not style keys, so
  // DistinctSettings() does not set them.
  expected.collection_title = "Trip";
  expected.collection_desc = "Days";
  EXPECT_EQ(builder.settings, expected);
  EXPECT_TRUE(builder.photos.empty());
}

TEST(LoadConfigurationTest, LeavesFieldsWithoutAReadableAttributeAsTheyWere) {
  TempDir dir;
  // Numbers are read from their start: "120px" gives 120 and " 7" gives 7, while "abc" holds no
  // number and leaves thumb_height at 9. An empty text does count as a value, so font_name loses
  // "before". font_size1 is not in the map and stays 3.
  const TestConfig config{
      "",
      "",
      {},
      {{"thumb_width", "120px"}, {"thumb_height", "abc"}, {"table_rows", " 7"}, {"font_name", ""}}};
  WriteFile(dir / "cfg.xml", config.ToXml());
  AlbumBuilder builder;
  builder.settings.font_name = "before";
  builder.settings.thumb_height = 9;
  builder.settings.font_size1 = 3;
  ASSERT_TRUE(builder.LoadConfiguration(dir / "cfg.xml"));
  StyleSettings expected;
  expected.font_size1 = 3;
  expected.table_rows = 7;
  expected.thumb_width = 120;
  expected.thumb_height = 9;
  EXPECT_EQ(builder.settings, expected);
}

TEST(LoadConfigurationTest, ResolvesRelativePhotoPathsUnderTheImagesFolder) {
  TempDir dir;
  std::filesystem::create_directory(dir / "my albums");
  const std::string configPath = dir / "my albums/cfg.xml";
  const std::string images = dir / "my albums/images/";
  struct Case {
    std::string path;  // as configured
    std::string resolved;
  };
  // The images folder is put in front as plain text, with no tidying of "./" or "../". Only the
  // path with a leading slash stays as it is; the one with a drive letter is treated as relative.
  // An empty path gives the folder itself, and "%20" is not decoded.
  const Case cases[] = {
      {"a.jpg", images + "a.jpg"},
      {"sub/a.jpg", images + "sub/a.jpg"},
      {"/pics/a.jpg", "/pics/a.jpg"},
      {"", images},
      {"./a.jpg", images + "./a.jpg"},
      {"../a.jpg", images + "../a.jpg"},
      {"C:\\pics\\a.jpg", images + "C:\\pics\\a.jpg"},
      {"a%20&b.jpg", images + "a%20&b.jpg"},
  };
  TestConfig config{"t", "d", {}, {}};
  for (size_t index = 0; index < std::size(cases); ++index) {
    // The index in the title ties each record to its case, so a changed order or a swapped title
    // is noticed.
    config.photos.push_back({"photo " + std::to_string(index), cases[index].path});
  }
  WriteFile(configPath, config.ToXml());

  AlbumBuilder builder;
  // Loading must replace the list, not add to it: with this record kept there would be nine photos
  // instead of eight.
  builder.photos.emplace_back().path = "from an earlier load";
  ASSERT_TRUE(builder.LoadConfiguration(configPath));
  ASSERT_EQ(builder.photos.size(), std::size(cases));
  for (size_t index = 0; index < std::size(cases); ++index) {
    const PhotoRecord& photo = builder.photos[index];
    EXPECT_EQ(photo.path, cases[index].resolved) << cases[index].path;
    EXPECT_EQ(photo.title, "photo " + std::to_string(index));
    // Loading takes over path and title only; the sizes stay zero.
    EXPECT_EQ(photo.image_width + photo.image_height + photo.thumb_width + photo.thumb_height, 0);
  }
}

TEST(LoadConfigurationTest, APhotoWithoutAttributesTakesPartWithEmptyTitle) {
  TempDir dir;
  // A missing path is handled like an empty one, and an empty style element is enough for the load
  // to succeed.
  WriteFile(dir / "cfg.xml", "<collection><photo/><style/></collection>");
  AlbumBuilder builder;
  ASSERT_TRUE(builder.LoadConfiguration(dir / "cfg.xml"));
  ASSERT_EQ(builder.photos.size(), 1u);
  EXPECT_EQ(builder.photos[0].title, "");
  EXPECT_EQ(builder.photos[0].path, dir / "images/");
}

// Runs in the folder it is given, and returns to where it was.
class WorkingFolder {
 public:
  // The old folder is stored in the initializer, before the body switches; the other way round,
  // the new folder would be restored.
  explicit WorkingFolder(const std::string& path) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~WorkingFolder() { std::filesystem::current_path(previous_); }
  // A copy would restore the folder a second time, at the end of its own lifetime.
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

TEST(LoadConfigurationTest, AConfigurationPathWithoutAFolderUsesTheCurrentOne) {
  TempDir dir;
  WriteFile(dir / "cfg.xml", TestConfig{"t", "d", {{"a", "a.jpg"}}, {}}.ToXml());
  // Declared after dir and so destroyed before it: the process has left the temporary folder by
  // the time dir goes away.
  const WorkingFolder inside(dir.path());
  AlbumBuilder builder;
  ASSERT_TRUE(builder.LoadConfiguration("cfg.xml"));
  ASSERT_EQ(builder.photos.size(), 1u);
  EXPECT_EQ(builder.photos[0].path, "./images/a.jpg");
}

TEST(LoadConfigurationTest, AFailedLoadTakesNothing) {
  struct Case {
    const char* name;
    std::optional<std::string> content;  // nothing: no file
  };
  // Each content carries a new title, so a load that stored values before finding the error would
  // be caught. The last case lacks nothing but the style, which means title and photos may not be
  // taken over until the style has been found.
  const Case cases[] = {
      {"missing file", std::nullopt},
      {"not well-formed", "<collection title='new'><photo path='n.jpg'><style/></collection>"},
      {"root is not the collection",
       "<album><collection title='new'><photo/><style/></collection></album>"},
      {"no style", "<collection title='new'><photo path='n.jpg'/></collection>"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.content) WriteFile(dir / "cfg.xml", *c.content);
    AlbumBuilder builder;
    builder.settings.collection_title = "old";
    builder.settings.thumb_width = 5;
    builder.photos.emplace_back().path = "old.jpg";
    const StyleSettings settingsBefore = builder.settings;

    EXPECT_FALSE(builder.LoadConfiguration(dir / "cfg.xml")) << c.name;
    EXPECT_EQ(builder.settings, settingsBefore) << c.name;
    // Stops the test here on a wrong count, since the next line indexes the first photo.
    ASSERT_EQ(builder.photos.size(), 1u) << c.name;
    EXPECT_EQ(builder.photos[0].path, "old.jpg") << c.name;
  }
}

TEST(StyleRoundTripTest, WrittenStyleReadsBackAsTheSameSettings) {
  TempDir dir;
  const std::string target = dir / "album.xml";
  const StyleSettings written = DistinctSettings();
  ConfigDocument writer;
  ASSERT_TRUE(writer.CreateNew());
  ASSERT_TRUE(writer.CreateCollection("t", "d"));
  ASSERT_TRUE(written.WriteStyle(writer));
  ASSERT_TRUE(writer.Save(target));
  // Reading back alone would miss a key misspelled the same way in writing and reading; comparing
  // with the literal text fixes the names, the order and the escaping.
  EXPECT_NE(ReadFile(target).find(kDistinctStyleElement), std::string::npos) << ReadFile(target);

  ConfigDocument reader;
  ASSERT_TRUE(reader.Open(target, true, true));
  // Starts from defaults, so the values compared below must come from the file.
  StyleSettings read;
  EXPECT_TRUE(read.ReadStyle(reader));
  EXPECT_EQ(read, written);
}

TEST(StyleRoundTripTest, AnEmptyTextIsWrittenAsAnEmptyAttribute) {
  TempDir dir;
  ConfigDocument writer;
  ASSERT_TRUE(writer.CreateNew());
  ASSERT_TRUE(writer.CreateCollection("", ""));
  ASSERT_TRUE(StyleSettings{}.WriteStyle(writer));
  ASSERT_TRUE(writer.Save(dir / "album.xml"));
  // The attribute must not be dropped for an empty text: on loading, a missing attribute leaves
  // the old value in place, while an empty one clears it.
  EXPECT_NE(ReadFile(dir / "album.xml")
                .find("<style preset_version=\"\" preset_name=\"\" preset_desc=\"\" "
                      "preset_builder=\"\" font_name=\"\" font_color=\"0\" "),
            std::string::npos);
}

TEST(StyleRoundTripTest, WriteStyleFailsWithoutACollectionOrAtABadText) {
  struct Case {
    const char* name;
    bool createNew;
    bool createCollection;
    std::string presetName;
  };
  // The byte 0xFF never occurs in valid UTF-8, so the last case fails on the text itself although
  // document and collection exist.
  const Case cases[] = {
      {"idle document", false, false, ""},
      {"no collection", true, false, ""},
      {"a text that is not UTF-8", true, true, "\xff"},
  };
  for (const Case& c : cases) {
    ConfigDocument document;
    if (c.createNew) {
      ASSERT_TRUE(document.CreateNew());
    }
    if (c.createCollection) {
      ASSERT_TRUE(document.CreateCollection("t", "d"));
    }
    StyleSettings settings;
    settings.preset_name = c.presetName;
    EXPECT_FALSE(settings.WriteStyle(document)) << c.name;
    // A failed write leaves the document idle, even where CreateNew and CreateCollection had
    // succeeded before it.
    EXPECT_EQ(document.state(), ConfigState::Idle) << c.name;
  }
}

}  // namespace
}  // namespace album

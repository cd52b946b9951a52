// What stripalbum and sidealbum share through the gallery generator: the
// files of an album, the result file, the order of the page pass and whole
// pages against expected pages written by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/gallery_album.h"

namespace album::test {
namespace {

const std::vector<std::string> kGalleryPrograms = {"stripalbum", "sidealbum"};

class GalleryTest : public testing::TestWithParam<std::string> {};

INSTANTIATE_TEST_SUITE_P(Programs, GalleryTest, testing::ValuesIn(kGalleryPrograms), ByValue);

class GalleryPhotoCountTest : public testing::TestWithParam<std::tuple<std::string, int>> {};

INSTANTIATE_TEST_SUITE_P(Programs, GalleryPhotoCountTest,
                         testing::Combine(testing::ValuesIn(kGalleryPrograms),
                                          testing::Values(0, 1, 3, 20)),
                         [](const auto& info) {
                           return std::get<0>(info.param) + "_" +
                                  std::to_string(std::get<1>(info.param)) + "Photos";
                         });

// Without the fourth argument all the same: the gallery always makes
// thumbnails.
TEST_P(GalleryPhotoCountTest, WritesOnePagePerPhotoAndEveryImage) {
  const auto& [program, count] = GetParam();
  const AlbumRun album(program);
  album.AddSource("a.png", 40, 30);
  // Tiles take the border's size: without one they are not written.
  ASSERT_EQ(
      album.Run(GalleryConfig(count, "a.png", {{"thumb_border_size", "4"}}), Thumbnails::kNotAsked),
      0);

  EXPECT_EQ(ListFolder(album.AlbumPath("")),
            RootEntries({"album.xml", "border", "images", "thumbs"}, IndexPageNames(count)));
  EXPECT_EQ(ListFolder(album.AlbumPath("images")), Numbered(count, ".jpg"));
  EXPECT_EQ(ListFolder(album.AlbumPath("thumbs")), Numbered(count, ".jpg"));
  EXPECT_EQ(ListFolder(album.AlbumPath("border")), Numbered(16, ".jpg"));
  EXPECT_FALSE(FileExists(album.ConfigPath()));
}

TEST_P(GalleryTest, ResultFileHoldsEachPhotoByIndex) {
  const AlbumRun album(GetParam());
  album.AddSource("a.png", 40, 30);
  ASSERT_EQ(album.Run(GalleryConfig(3, "a.png")), 0);
  const std::string result = ReadFile(album.ResultPath());
  EXPECT_NE(result.find(R"(<collection title="Sea &amp; Sky" desc="Days at 50% &lt;sun&gt;">)"),
            std::string::npos);
  std::vector<std::string> photos;
  const std::regex photo(R"re(<photo path="(\d+)" title="([^"]*)"/>)re");
  for (std::sregex_iterator it(result.begin(), result.end(), photo), end; it != end; ++it) {
    photos.push_back((*it)[1].str() + ":" + (*it)[2].str());
  }
  EXPECT_EQ(photos, (std::vector<std::string>{"0:P0", "1:P1", "2:P2"}));
}

class GallerySavedStyleTest : public testing::TestWithParam<std::tuple<std::string, std::string>> {
};

INSTANTIATE_TEST_SUITE_P(Programs, GallerySavedStyleTest,
                         testing::Combine(testing::ValuesIn(kGalleryPrograms),
                                          testing::Values("1", "10")),
                         [](const auto& info) {
                           return std::get<0>(info.param) + "_ThumbStyle" + std::get<1>(info.param);
                         });

// The pages raise table_width and leave the last thumbnail's size in the
// settings; the result file must still hold the style as given.
TEST_P(GallerySavedStyleTest, SavesTheStyleAsLoaded) {
  const auto& [program, thumbStyle] = GetParam();
  const AlbumRun album(program);
  album.AddSource("wide.png", 160, 120);
  album.AddSource("tall.png", 120, 160);
  TestConfig config = GalleryConfig(
      2, "wide.png",
      {{"thumb_style", thumbStyle}, {"thumb_border_size", "16"}, {"table_width", "50"}});
  config.photos[1].path = "tall.png";
  ASSERT_EQ(album.Run(config), 0);
  // The pages did use the raised width.
  EXPECT_NE(album.Page("index.htm").find(R"(width="112" height="130")"), std::string::npos);
  EXPECT_EQ(SavedStyle(album.ResultPath()), config.style);
}

// Its page and element are written all the same.
TEST_P(GalleryTest, PhotoThatCannotBeReadHasNoImages) {
  const AlbumRun album(GetParam());
  album.AddSource("a.png", 40, 30);
  TestConfig config = GalleryConfig(2, "a.png");
  config.photos[0].path = "missing.png";
  ASSERT_EQ(album.Run(config), 0);
  EXPECT_EQ(ListFolder(album.AlbumPath("images")), std::vector<std::string>{"1.jpg"});
  EXPECT_EQ(ListFolder(album.AlbumPath("thumbs")), std::vector<std::string>{"1.jpg"});
  EXPECT_TRUE(FileExists(album.AlbumPath("index.htm")));
  EXPECT_NE(ReadFile(album.ResultPath()).find(R"(<photo path="0" title="P0"/>)"),
            std::string::npos);
}

// Every page is written before the result file, so they stay when it fails.
TEST_P(GalleryTest, ResultFileThatCannotBeSavedEndsWithExitCodeFour) {
  const AlbumRun album(GetParam());
  album.AddSource("a.png", 40, 30);
  std::filesystem::create_directories(album.ResultPath() + "/in-the-way");
  EXPECT_EQ(album.Run(GalleryConfig(2, "a.png")), 4);
  EXPECT_TRUE(FileExists(album.AlbumPath("index.htm")));
  EXPECT_TRUE(FileExists(album.AlbumPath("index-1.htm")));
  EXPECT_TRUE(FileExists(album.AlbumPath("thumbs/1.jpg")));
}

// Markers are found after expansion: a title can bring one into a line.
TEST_P(GalleryTest, MarkerInATitleWritesItsBlock) {
  const AlbumRun album(GetParam());
  album.AddSource("a.png", 40, 30);
  TestConfig config = GalleryConfig(1, "a.png");
  config.photos[0].title = "%%Navigation%%";
  ASSERT_EQ(album.Run(config), 0);
  const std::string page = album.Page("index.htm");
  const std::string home = HomeLink();
  const std::size_t first = page.find(home);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(page.find(home, first + 1), std::string::npos);
}

// After a sixteen-tile cell strip formats the photo's own thumbnail size
// again, side keeps the frame's reduced one; a caption naming the size shows
// which.
TEST_P(GalleryTest, CaptionShowsTheThumbnailSizeFormattedLast) {
  const AlbumRun album(GetParam());
  album.AddSource("tall.png", 120, 160);  // thumbnail 45 x 60, framed at 15 x 30
  TestConfig config =
      GalleryConfig(1, "tall.png", {{"thumb_style", "10"}, {"thumb_border_size", "16"}});
  config.photos[0].title = "T %%THUMB_WIDTH%%";
  ASSERT_EQ(album.Run(config), 0);
  const std::string caption = GetParam() == "stripalbum" ? "T 45" : "T 15";
  EXPECT_NE(album.Page("index.htm").find(R"(<div align="center">)" + caption + "</div>"),
            std::string::npos);
}

class GalleryPageTest : public testing::TestWithParam<std::tuple<std::string, std::string>> {};

INSTANTIATE_TEST_SUITE_P(Styles, GalleryPageTest,
                         testing::Combine(testing::ValuesIn(kGalleryPrograms),
                                          testing::Values("plain", "frame8", "frame16")),
                         [](const auto& info) {
                           return std::get<0>(info.param) + "_" + std::get<1>(info.param);
                         });

// The expected pages of a program stand in tests/fixtures/<program without
// "album">: strip, side.
TEST_P(GalleryPageTest, WritesTheExpectedPage) {
  const auto& [program, style] = GetParam();
  const AlbumRun album(program);
  const std::string page = RunFixtureCollection(album, style);
  const std::string folder = program.substr(0, program.find("album"));
  EXPECT_EQ(album.Page(page), ExpectedPage(folder + "/" + style + "-" + page));
}

}  // namespace
}  // namespace album::test

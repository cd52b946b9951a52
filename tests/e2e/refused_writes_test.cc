// A run that could not write its album whole says so with exit code 4, yet
// writes all that it can: something in the way of a folder or a page, or a
// file system too full for its photos. What the album's own rules leave out
// (a source that cannot be read, a frame or thumbnail that is not drawn)
// keeps exit code 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/border_tiles.h"
#include "tests/support/album_run.h"
#include "tests/support/test_support.h"
#include "tests/support/tmpfs_mount.h"
#include "tests/support/visible_skip.h"

namespace album::test {
namespace {

namespace fs = std::filesystem;

constexpr int kWritten = 0;
constexpr int kNotWritten = 4;

const std::vector<std::string> kIndexPrograms = {"buttonalbum", "textalbum"};

// Two photos on a framed style, so that every kind of file is written.
TestConfig TwoPhotos(const std::map<std::string, std::string>& changes = {}) {
  std::map<std::string, std::string> style = {{"thumb_style", "1"}, {"thumb_border_size", "2"}};
  for (const auto& [key, value] : changes) style[key] = value;
  return {.title = "Trip",
          .desc = "Days",
          .photos = {{"P0", "a.png"}, {"P1", "b.png"}},
          .style = DefaultStyleWith(style)};
}

void AddTwoSources(const AlbumRun& run) {
  run.AddSource("a.png", 40, 30);
  run.AddSource("b.png", 30, 40);
}

// Something standing in the album folder where the run makes a folder or
// writes a page, and the files of the rest of the album the run still
// writes.
struct Obstacle {
  const char* name;
  std::function<void(const std::string& album)> place;
  std::vector<std::string> programs;
  std::vector<std::string> still_written;
};

const std::vector<Obstacle>& Obstacles() {
  static const std::vector<Obstacle> kObstacles = {
      {"pages is a file",
       [](const std::string& album) { WriteFile(album + "/pages", "x"); },
       kIndexPrograms,
       {"album.xml", "index.htm", "images/1.jpg", "thumbs/1.jpg", "border/15.jpg"}},
      {"advanced is a file",
       [](const std::string& album) { WriteFile(album + "/advanced", "x"); },
       {"buttonalbum"},
       {"album.xml", "index.htm", "pages/1.htm", "images/1.jpg", "thumbs/1.jpg"}},
      // The second of the five buttons: the others are still written.
      {"a button is a folder",
       [](const std::string& album) { fs::create_directories(album + "/advanced/first.jpg"); },
       {"buttonalbum"},
       {"album.xml", "index.htm", "pages/1.htm", "advanced/index.jpg", "advanced/next.jpg"}},
      {"images is a file",
       [](const std::string& album) { WriteFile(album + "/images", "x"); },
       AlbumPrograms(),
       {"album.xml", "index.htm", "border/15.jpg"}},
      {"border is a file",
       [](const std::string& album) { WriteFile(album + "/border", "x"); },
       AlbumPrograms(),
       {"album.xml", "index.htm", "images/1.jpg", "thumbs/1.jpg"}},
      {"thumbs is a dangling link",
       [](const std::string& album) { fs::create_symlink("nowhere", album + "/thumbs"); },
       AlbumPrograms(),
       {"album.xml", "index.htm", "images/1.jpg", "border/15.jpg"}},
      {"index.htm is a folder",
       [](const std::string& album) { fs::create_directory(album + "/index.htm"); },
       AlbumPrograms(),
       {"album.xml", "images/1.jpg", "thumbs/1.jpg", "border/15.jpg"}},
  };
  return kObstacles;
}

struct ObstacleCase {
  const Obstacle* obstacle;
  std::string program;
  std::string name;
};

void PrintTo(const ObstacleCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<ObstacleCase> ObstacleCases() {
  std::vector<ObstacleCase> cases;
  for (const Obstacle& obstacle : Obstacles()) {
    for (const std::string& program : obstacle.programs) {
      cases.push_back({&obstacle, program, program + " " + obstacle.name});
    }
  }
  return cases;
}

class ObstacleTest : public testing::TestWithParam<ObstacleCase> {};

TEST_P(ObstacleTest, EndsWithExitCodeFourHavingWrittenTheRest) {
  const ObstacleCase& c = GetParam();
  const AlbumRun run(c.program);
  AddTwoSources(run);
  c.obstacle->place(run.AlbumPath(""));

  EXPECT_EQ(run.Run(TwoPhotos()), kNotWritten);
  for (const std::string& file : c.obstacle->still_written) {
    EXPECT_TRUE(FileExists(run.AlbumPath(file))) << file << " was not written";
  }
}

INSTANTIATE_TEST_SUITE_P(Obstacles, ObstacleTest, testing::ValuesIn(ObstacleCases()), ByCaseName);

// What the album's rules leave out of an album that is written whole.
struct LeftOut {
  const char* name;
  std::map<std::string, std::string> style;
  // Turns the first photo's source into one that is left out, if need be.
  std::function<void(const AlbumRun&)> spoil;
  std::string missing;
};

void PrintTo(const LeftOut& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<LeftOut>& LeftOutCases() {
  static const std::vector<LeftOut> kCases = {
      {"a missing source",
       {},
       [](const AlbumRun& run) { fs::remove(run.SourcePath("a.png")); },
       "images/0.jpg"},
      {"a source that is no image",
       {},
       [](const AlbumRun& run) { WriteFile(run.SourcePath("a.png"), "no image"); },
       "images/0.jpg"},
      {"a source over the pixel limit",
       {},
       [](const AlbumRun& run) { WriteFile(run.SourcePath("a.png"), "P6\n20000 15000\n255\n"); },
       "images/0.jpg"},
      {"a frame wider than a tile is drawn",
       {{"thumb_border_size", std::to_string(kMaxTileSide + 1)}},
       [](const AlbumRun&) {},
       "border/0.jpg"},
      {"a thumbnail box of no width",
       {{"thumb_width", "0"}},
       [](const AlbumRun&) {},
       "thumbs/0.jpg"},
  };
  return kCases;
}

class LeftOutTest : public testing::TestWithParam<std::tuple<LeftOut, std::string>> {};

TEST_P(LeftOutTest, KeepsExitCodeZero) {
  const auto& [c, program] = GetParam();
  const AlbumRun run(program);
  AddTwoSources(run);
  c.spoil(run);

  EXPECT_EQ(run.Run(TwoPhotos(c.style)), kWritten);
  EXPECT_FALSE(FileExists(run.AlbumPath(c.missing)));
  EXPECT_TRUE(FileExists(run.ResultPath()));
  EXPECT_TRUE(FileExists(run.AlbumPath("images/1.jpg")));
}

INSTANTIATE_TEST_SUITE_P(Cases, LeftOutTest,
                         testing::Combine(testing::ValuesIn(LeftOutCases()),
                                          testing::ValuesIn(AlbumPrograms())),
                         [](const auto& info) {
                           return CaseName(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param);
                         });

// Each main image takes more than half of the file system, so at most one
// fits and the result file, written once they are done, finds room; the
// tiles were written before them.
class FullFileSystemTest : public testing::TestWithParam<std::string> {};

TEST_P(FullFileSystemTest, PhotosThatDoNotFitEndTheRunWithExitCodeFour) {
  constexpr int kPhotos = 4;
  const TmpfsMount disk("size=1m");
  if (!disk.error().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(disk.error());
  const AlbumRun run(GetParam(), disk.path());
  WritePatternImage(run.SourcePath("big.jpg"), 1600, 1200);
  TestConfig config = TwoPhotos();
  config.photos.assign(kPhotos, {"Big", "big.jpg"});

  EXPECT_EQ(run.Run(config), kNotWritten);
  EXPECT_TRUE(FileExists(run.ResultPath()));
  EXPECT_TRUE(FileExists(run.AlbumPath("border/15.jpg")));
  EXPECT_LT(ListFolder(run.AlbumPath("images")).size(), static_cast<std::size_t>(kPhotos));
}

INSTANTIATE_TEST_SUITE_P(Programs, FullFileSystemTest, testing::ValuesIn(AlbumPrograms()), ByValue);

// On a disk too small for the main images, every thumbnail written is the
// one the photo gets in a whole album: a main image the disk refused is
// still drawn to its end, and its thumbnail comes from the same decode.
class FullDiskThumbnailTest : public testing::TestWithParam<std::string> {};

TEST_P(FullDiskThumbnailTest, ThumbnailsWrittenAreThoseOfTheWholeAlbum) {
  const TmpfsMount disk("size=6m");
  if (!disk.error().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(disk.error());
  const AlbumRun whole(GetParam());
  const AlbumRun full(GetParam(), disk.path());
  TestConfig config = TwoPhotos();
  config.photos.clear();
  // Twenty photos of five sizes, about 16 MB of main images in all.
  constexpr int kSizes[][2] = {
      {1600, 1200}, {1400, 1050}, {1200, 1600}, {1800, 1350}, {2000, 1500}};
  for (int i = 0; i < 20; ++i) {
    const auto [width, height] = kSizes[i % 5];
    const std::string name = std::to_string(width) + "x" + std::to_string(height) + ".jpg";
    if (!FileExists(whole.SourcePath(name))) {
      WritePatternImage(whole.SourcePath(name), width, height);
      fs::copy_file(whole.SourcePath(name), full.SourcePath(name));
    }
    config.photos.push_back({"Photo " + std::to_string(i), name});
  }

  ASSERT_EQ(whole.Run(config), kWritten);
  EXPECT_EQ(full.Run(config), kNotWritten);
  int withoutMainImage = 0;
  for (const std::string& name : ListFolder(full.AlbumPath("thumbs"))) {
    EXPECT_TRUE(ReadFile(full.AlbumPath("thumbs/" + name)) ==
                ReadFile(whole.AlbumPath("thumbs/" + name)))
        << "thumbs/" << name << " differs from the whole album's";
    if (!FileExists(full.AlbumPath("images/" + name))) ++withoutMainImage;
  }
  EXPECT_GT(withoutMainImage, 0) << "every main image found room: the disk refused none";
}

// The layouts whose thumbnails come from the source; one made from the main
// image comes only from a main image written (thumbnail_source_test.cc).
INSTANTIATE_TEST_SUITE_P(Programs, FullDiskThumbnailTest,
                         testing::Values("stripalbum", "sidealbum", "soloalbum"), ByValue);

}  // namespace
}  // namespace album::test

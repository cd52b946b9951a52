// Every program on one processor and on every processor the process may
// use: the same files, byte for byte, and the same exit code, including an
// album made again from its own images and a run whose photo loop ends early.
#include "core/platform/processors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/album_builder.h"
#include "core/entry.h"
#include "layouts/buttons/button_album.h"
#include "layouts/side/side_album.h"
#include "layouts/solo/solo_album.h"
#include "layouts/strip/strip_album.h"
#include "layouts/text/text_album.h"
#include "tests/support/album_run.h"
#include "tests/support/test_support.h"

namespace album::test {
namespace {

namespace fs = std::filesystem;

struct Program {
  const char* name;
  AlbumGenerator generate;
};

void PrintTo(const Program& program, std::ostream* out) {
  *out << program.name;
}

const Program kPrograms[] = {
    {"buttonalbum", buttons::GenerateAlbum}, {"textalbum", text::GenerateAlbum},
    {"stripalbum", strip::GenerateAlbum},    {"sidealbum", side::GenerateAlbum},
    {"soloalbum", solo::GenerateAlbum},
};

// Photos of different sizes and formats in `folder`, by name: big JPEGs
// whose thumbnails are sampled, small pictures whose thumbnails are not, a
// transparent one, one turned by its EXIF orientation, a damaged JPEG, one
// that is no image, and one that is missing.
std::vector<TestPhoto> WriteSources(const std::string& folder) {
  fs::create_directories(folder);
  const auto at = [&](const std::string& name) { return folder + "/" + name; };
  WritePatternImage(at("big.jpg"), 1200, 900);
  WritePatternImage(at("tall.jpg"), 600, 900);
  WritePatternImage(at("wide.png"), 900, 240);
  WriteHalfTransparentPng(at("half.png"), 400, 300, 200, 40, 40);
  WritePatternImage(at("scan.tif"), 640, 480);
  WritePatternImage(at("web.webp"), 600, 450);
  WritePatternImage(at("tiny.gif"), 12, 9);
  WritePatternImage(at("pixel.ppm"), 1, 1);
  WritePatternImage(at("stored.jpg"), 720, 480);
  WriteWithOrientation(at("stored.jpg"), at("turned.jpg"), 6);
  const std::string whole = ReadFile(at("big.jpg"));
  WriteFile(at("damaged.jpg"), whole.substr(0, whole.size() / 2));
  WriteFile(at("broken.jpg"), "no image here");
  std::vector<TestPhoto> photos;
  for (const char* name :
       {"big.jpg", "tall.jpg", "wide.png", "half.png", "scan.tif", "web.webp", "tiny.gif",
        "pixel.ppm", "turned.jpg", "damaged.jpg", "broken.jpg", "missing.jpg", "big.jpg"}) {
    photos.push_back({std::string("Photo ") + name, name});
  }
  return photos;
}

// A style whose images get a ring and whose pages frame them.
TestConfig Collection(std::vector<TestPhoto> photos) {
  return {"Trip", "Coast", std::move(photos),
          DefaultStyleWith({{"thumb_style", "9"}, {"thumb_border_size", "2"}})};
}

class ProcessorsTest : public testing::TestWithParam<Program> {
 protected:
  TempDir dir_;
};

TEST_P(ProcessorsTest, OneProcessorAndAllWriteTheSameAlbum) {
  const AlbumRun one(GetParam().name);
  const AlbumRun all(GetParam().name);
  const TestConfig config = Collection(WriteSources(one.ImagesFolder()));
  fs::copy(one.ImagesFolder(), all.ImagesFolder(), fs::copy_options::recursive);

  const int oneExit = one.RunOnOneProcessor(config);
  const int allExit = all.Run(config);

  EXPECT_EQ(oneExit, 0);
  EXPECT_EQ(allExit, 0);
  ExpectSameFolders(one.AlbumPath(""), all.AlbumPath(""));
  EXPECT_TRUE(FileExists(all.AlbumPath("images/12.jpg")));
  EXPECT_TRUE(FileExists(all.AlbumPath("thumbs/8.jpg")));
  EXPECT_FALSE(FileExists(all.AlbumPath("images/10.jpg")));  // no image
}

// An album made again from its own files: a configuration in the album
// root, so that its images folder is the album's, whose photos are its own
// main images and files that this run writes but that did not stand when it
// began, read before or after the run writes them, reached through links
// and folders of the album too.
TEST_P(ProcessorsTest, AnAlbumMadeAgainFromItsOwnFilesIsTheSameOnEveryProcessor) {
  const AlbumRun first(GetParam().name, dir_ / "first/src/config.xml", dir_ / "first/out");
  const std::vector<TestPhoto> sources = WriteSources(first.ImagesFolder());
  ASSERT_EQ(first.Run(Collection({sources.begin(), sources.begin() + 6})), 0);
  fs::create_symlink("5.jpg", first.AlbumPath("images/link-to-5.jpg"));
  fs::create_symlink("12.jpg", first.AlbumPath("images/dangling.jpg"));
  fs::create_symlink("thumbs", first.AlbumPath("shortcut"));
  // What stands when the run begins is the first run's: photos 0 ... 5.
  const TestConfig again = Collection({
      {"own", "0.jpg"},
      {"dangling, written later", "dangling.jpg"},
      {"source", "../../src/images/big.jpg"},
      {"own", "3.jpg"},
      {"later", "9.jpg"},  // read before this run writes it
      {"own through a link", "link-to-5.jpg"},
      {"source", "../../src/images/tall.jpg"},
      {"earlier", "6.jpg"},  // read after this run wrote it
      {"earlier through a folder link", "../shortcut/7.jpg"},
      {"a page", "../pages/8.htm"},
      {"a root page", "../index-8.htm"},
      {"later through a folder link", "../shortcut/12.jpg"},
      {"source", "../../src/images/scan.tif"},
  });
  fs::copy(dir_ / "first", dir_ / "one",
           fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  fs::copy(dir_ / "first", dir_ / "all",
           fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  const AlbumRun one(GetParam().name, dir_ / "one/out/again.xml", dir_ / "one/out");
  const AlbumRun all(GetParam().name, dir_ / "all/out/again.xml", dir_ / "all/out");

  EXPECT_EQ(one.RunOnOneProcessor(again), 0);
  EXPECT_EQ(all.Run(again), 0);

  ExpectSameFolders(dir_ / "one/out", dir_ / "all/out");
  EXPECT_TRUE(FileExists(dir_ / "all/out/images/8.jpg"));    // thumbs/7.jpg, once written
  EXPECT_FALSE(FileExists(dir_ / "all/out/images/11.jpg"));  // thumbs/12.jpg, not yet
}

// A photo title that cannot be written fails the result document, which
// the next photo's element shows: the loop ends there, on one processor as
// on all, and no later photo is rendered.
TEST_P(ProcessorsTest, AFailedPhotoElementEndsThePhotoLoopAtTheSamePhoto) {
  const TestConfig config = Collection(WriteSources(dir_ / "src/images"));
  WriteFile(dir_ / "src/config.xml", config.ToXml());
  const auto generate = [&](const std::string& folder, bool oneProcessor) {
    fs::create_directories(folder);
    AlbumBuilder builder;
    EXPECT_TRUE(builder.LoadConfiguration(dir_ / "src/config.xml"));
    builder.photos[4].title = "caf\xe9";  // not UTF-8
    std::optional<OneProcessorScope> scope;
    if (oneProcessor) scope.emplace();
    return GetParam().generate(builder, folder + "/album.xml", true);
  };

  EXPECT_FALSE(generate(dir_ / "one", true));
  EXPECT_FALSE(generate(dir_ / "all", false));

  ExpectSameFolders(dir_ / "one", dir_ / "all");
  EXPECT_TRUE(FileExists(dir_ / "all/images/4.jpg"));
  EXPECT_FALSE(FileExists(dir_ / "all/images/5.jpg"));
  EXPECT_FALSE(FileExists(dir_ / "all/album.xml"));
}

INSTANTIATE_TEST_SUITE_P(Programs, ProcessorsTest, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace album::test

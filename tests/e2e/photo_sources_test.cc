// A run never destroys a photo that its collection names: when a photo's
// source is a file that the run would replace with other content, the run
// writes nothing and ends with exit code 4. An album made again from its
// own main images (photo i from images/i.jpg) is written as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/album_run.h"
#include "tests/support/test_support.h"

namespace album::test {
namespace {

namespace fs = std::filesystem;

using Contents = std::map<std::string, std::string>;

constexpr int kRefused = 4;

// Everything under `folder` is as it was: no file changed, none added.
void ExpectUnchanged(const std::string& folder, const Contents& before) {
  EXPECT_EQ(DifferingEntries(before, FolderContents(folder)), std::vector<std::string>{});
}

class PhotoFolderTest : public testing::TestWithParam<std::string> {};

// The user's photos in images/, the configuration beside them, and the
// album written into that same folder, whose main images are images/0.jpg,
// images/1.jpg, ...: photos named crosswise would each be replaced by the
// other's re-encoding.
TEST_P(PhotoFolderTest, PhotosNamedCrosswiseInTheAlbumsOwnFolderAreLeftAlone) {
  const TempDir dir;
  const AlbumRun run(GetParam(), dir / "c.xml", dir.path());
  run.AddSource("0.jpg", 816, 612, {30, 90, 160});
  run.AddSource("1.jpg", 640, 480, {200, 180, 40});
  const Contents before = FolderContents(dir.path());

  EXPECT_EQ(run.Run({"Mine", "", {{"Small", "1.jpg"}, {"Phone", "0.jpg"}}, DefaultStyle()}),
            kRefused);
  ExpectUnchanged(dir.path(), before);  // the configuration gone, nothing written
}

INSTANTIATE_TEST_SUITE_P(Programs, PhotoFolderTest, testing::ValuesIn(AlbumPrograms()), ByValue);

// A source that stands where the run writes, and the programs whose runs
// write there (every program when none are named).
struct RefusedSource {
  const char* name;
  std::vector<std::string> programs;
  // The photo's path as a configuration in the album folder gives it, under
  // the album's images folder. The album folder holds an album of three
  // photos, made first.
  const char* path;
  // Readies the case in the test's folder, the album folder's parent.
  void (*prepare)(const std::string& dir) = nullptr;
};

const RefusedSource kRefusedSources[] = {
    {"another photo's main image", {}, "2.jpg"},
    {"a thumbnail", {}, "../thumbs/1.jpg"},
    {"a frame tile", {}, "../border/5.jpg"},
    {"a navigation button", {"buttonalbum"}, "../advanced/next.jpg"},
    {"a photo page", {"buttonalbum", "textalbum"}, "../pages/1.htm"},
    {"an index page", {}, "../index.htm"},
    {"the result file", {}, "../album.xml"},
    {"a link to another photo's main image",
     {},
     "../../photo.jpg",
     [](const std::string& dir) {
       fs::create_symlink(dir + "/album/images/2.jpg", dir + "/photo.jpg");
     }},
    {"a file in a folder linked into the album",
     {},
     "../../linked/1.jpg",
     [](const std::string& dir) {
       fs::create_directory_symlink(dir + "/album/thumbs", dir + "/linked");
     }},
    {"a photo in a folder the album's thumbs folder links to",
     {},
     "../../photos/1.jpg",
     [](const std::string& dir) {
       fs::create_directories(dir + "/photos");
       fs::copy_file(dir + "/src/images/b.png", dir + "/photos/1.jpg");
       fs::remove_all(dir + "/album/thumbs");
       fs::create_directory_symlink(dir + "/photos", dir + "/album/thumbs");
     }},
    {"a hard link to a frame tile",
     {},
     "../../tile.jpg",
     [](const std::string& dir) {
       fs::create_hard_link(dir + "/album/border/0.jpg", dir + "/tile.jpg");
     }},
};

struct RefusalCase {
  std::string program;
  const RefusedSource* source;

  friend void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.program << ", " << c.source->name;
  }
};

std::vector<RefusalCase> RefusalCases() {
  std::vector<RefusalCase> cases;
  for (const std::string& program : AlbumPrograms()) {
    for (const RefusedSource& source : kRefusedSources) {
      if (source.programs.empty() || std::ranges::count(source.programs, program) > 0) {
        cases.push_back({program, &source});
      }
    }
  }
  return cases;
}

class RefusedSourceTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedSourceTest, TheRunWritesNothing) {
  const TempDir dir;
  const std::string& program = GetParam().program;
  const AlbumRun first(program, dir / "src/config.xml", dir / "album");
  first.AddSource("a.png", 64, 48, {200, 40, 40});
  first.AddSource("b.png", 48, 64, {40, 200, 40});
  first.AddSource("c.png", 32, 32, {40, 40, 200});
  ASSERT_EQ(first.Run({"Trip",
                       "",
                       {{"A", "a.png"}, {"B", "b.png"}, {"C", "c.png"}},
                       DefaultStyleWith({{"thumb_style", "9"}, {"thumb_border_size", "2"}})}),
            0);
  const RefusedSource& source = *GetParam().source;
  if (source.prepare != nullptr) source.prepare(dir.path());
  const AlbumRun again(program, dir / "album/again.xml", dir / "album");
  const Contents before = FolderContents(dir.path());

  EXPECT_EQ(
      again.Run(
          {"Again", "", {{"X", source.path}, {"B", "1.jpg"}, {"C", "2.jpg"}}, DefaultStyle()}),
      kRefused);
  ExpectUnchanged(dir.path(), before);
}

INSTANTIATE_TEST_SUITE_P(Sources, RefusedSourceTest, testing::ValuesIn(RefusalCases()),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                           return info.param.program + CaseName(info.param.source->name);
                         });

class OwnMainImagesTest : public testing::TestWithParam<std::string> {};

// Photo i read from images/i.jpg, directly or through a link, is decoded
// before its main image is replaced: the album is the one its copies give.
// (The photos are more than twice the thumbnail box, so that each thumbnail
// comes from the same decode as its main image.)
TEST_P(OwnMainImagesTest, AnAlbumMadeAgainFromItsOwnMainImagesIsWritten) {
  const TempDir dir;
  const AlbumRun first(GetParam(), dir / "src/config.xml", dir / "album");
  WritePatternImage(first.SourcePath("a.jpg"), 320, 240);
  WritePatternImage(first.SourcePath("b.png"), 200, 300);
  WritePatternImage(first.SourcePath("c.tif"), 240, 160);
  TestConfig config{
      "Trip", "Coast", {{"A", "a.jpg"}, {"B", "b.png"}, {"C", "c.tif"}}, DefaultStyle()};
  ASSERT_EQ(first.Run(config), 0);
  fs::create_symlink("1.jpg", dir / "album/images/link-to-1.jpg");
  fs::create_directory_symlink("images", dir / "album/shortcut");
  // The same album, made from copies of the main images in a folder of its own.
  fs::copy(dir / "album", dir / "copy",
           fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  const AlbumRun fromCopies(GetParam(), dir / "copies/config.xml", dir / "copy");
  for (const char* name : {"0.jpg", "1.jpg", "2.jpg"}) {
    fs::copy_file(dir / "album/images/" + name, fromCopies.SourcePath(name));
  }
  config.photos = {{"A", "0.jpg"}, {"B", "1.jpg"}, {"C", "2.jpg"}};
  ASSERT_EQ(fromCopies.Run(config), 0);

  const AlbumRun again(GetParam(), dir / "album/again.xml", dir / "album");
  config.photos = {{"A", "0.jpg"}, {"B", "link-to-1.jpg"}, {"C", "../shortcut/2.jpg"}};
  EXPECT_EQ(again.Run(config), 0);
  ExpectSameFolders(dir / "copy", dir / "album");
}

INSTANTIATE_TEST_SUITE_P(Programs, OwnMainImagesTest, testing::ValuesIn(AlbumPrograms()), ByValue);

// A photo whose file is named as a killed run's temporary file of the album
// would be (<name>.tmp<PID>-<N>, beside a file the run writes) is still a
// photo: the cleanup of stale temporary files leaves it.
class PhotoNamedAsATemporaryFileTest : public testing::TestWithParam<std::string> {};

TEST_P(PhotoNamedAsATemporaryFileTest, StaysAndIsRendered) {
  const AlbumRun run(GetParam());
  const std::string ended = std::to_string(EndedProcessId());
  const std::vector<std::string> names = {"images/0.jpg.tmp" + ended + "-1",
                                          "album.xml.tmp" + ended + "-2"};
  fs::create_directories(run.AlbumPath("images"));
  TestConfig config{"Named", "", {}, DefaultStyle()};
  for (const std::string& name : names) {
    WritePatternImage(run.AlbumPath(name) + ".jpg", 120, 90);
    fs::rename(run.AlbumPath(name) + ".jpg", run.AlbumPath(name));
    config.photos.push_back({name, run.AlbumPath(name)});
  }
  const Contents photos = {{names[0], ReadFile(run.AlbumPath(names[0]))},
                           {names[1], ReadFile(run.AlbumPath(names[1]))}};

  ASSERT_EQ(run.Run(config), 0);
  for (const auto& [name, bytes] : photos) {
    EXPECT_TRUE(FileExists(run.AlbumPath(name)) && ReadFile(run.AlbumPath(name)) == bytes)
        << name << " was taken for a stale temporary file";
  }
  EXPECT_EQ(ReadPixels(run.AlbumPath("images/0.jpg")).width, 120);
  EXPECT_EQ(ReadPixels(run.AlbumPath("images/1.jpg")).width, 120);
}

INSTANTIATE_TEST_SUITE_P(Programs, PhotoNamedAsATemporaryFileTest,
                         testing::Values("buttonalbum", "stripalbum"), ByValue);

}  // namespace
}  // namespace album::test

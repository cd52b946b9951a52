// A run clears the folders it writes into of the temporary files that an
// earlier run, killed while it replaced one of the files this run writes,
// left behind: only those, and only those that no live run holds, whatever
// process or PID namespace that run is in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/album_run.h"
#include "tests/support/machine_rights.h"
#include "tests/support/test_support.h"
#include "tests/support/visible_skip.h"

namespace album::test {
namespace {

namespace fs = std::filesystem;

struct ProgramFolders {
  const char* program;
  // A folder the program writes into ("" is the album root) and a file it
  // writes there.
  std::vector<std::pair<std::string, std::string>> targets;

  friend void PrintTo(const ProgramFolders& c, std::ostream* out) { *out << c.program; }
};

// A run of one photo, with thumbnails.
TestConfig OnePhoto(const AlbumRun& run) {
  run.AddSource("photo.png", 40, 30, {200, 40, 40});
  return {"Trip", "", {{"One", run.SourcePath("photo.png")}}, DefaultStyle()};
}

class StaleTemporaryFilesTest : public testing::TestWithParam<ProgramFolders> {};

TEST_P(StaleTemporaryFilesTest, ARunRemovesUnheldTemporariesOfItsOwnFilesOnly) {
  const AlbumRun run(GetParam().program);
  const TestConfig config = OnePhoto(run);
  const std::string ended = std::to_string(EndedProcessId());
  // A killed run's file, whatever its process id: this test outlives the run.
  const std::string alive = std::to_string(getpid());
  std::vector<std::string> stale;
  std::vector<std::string> kept;
  std::vector<std::string> live;
  std::deque<LockedFile> held;
  for (const auto& [folder, target] : GetParam().targets) {
    fs::create_directories(run.AlbumPath(folder));
    const std::string prefix = folder + (folder.empty() ? "" : "/");
    stale.push_back(prefix + target + ".tmp" + ended + "-0");
    stale.push_back(prefix + target + ".tmp" + alive + "-12");
    kept.push_back(prefix + "notes.txt.tmp" + ended + "-4");
    kept.push_back(prefix + target + ".tmp12-");
    kept.push_back(prefix + "notes.txt");
    // A live run's, its process id meaningless here (another PID namespace).
    live.push_back(prefix + target + ".tmp" + ended + "-7");
    held.emplace_back(run.AlbumPath(live.back()), "live");
  }
  for (const std::string& name : stale) WriteFile(run.AlbumPath(name), "half written");
  for (const std::string& name : kept) WriteFile(run.AlbumPath(name), "kept");

  ASSERT_EQ(run.Run(config), 0);
  for (const std::string& name : stale) EXPECT_FALSE(FileExists(run.AlbumPath(name))) << name;
  for (const std::string& name : kept) EXPECT_EQ(run.Page(name), "kept") << name;
  for (const std::string& name : live) EXPECT_EQ(run.Page(name), "live") << name;
}

INSTANTIATE_TEST_SUITE_P(Programs, StaleTemporaryFilesTest,
                         testing::Values(ProgramFolders{"buttonalbum",
                                                        {{"", "index.htm"},
                                                         {"", "album.xml"},
                                                         {"images", "0.jpg"},
                                                         {"thumbs", "0.jpg"},
                                                         {"pages", "0.htm"},
                                                         {"border", "15.jpg"},
                                                         {"advanced", "next.jpg"}}},
                                         ProgramFolders{"textalbum",
                                                        {{"", "index.htm"},
                                                         {"", "album.xml"},
                                                         {"images", "0.jpg"},
                                                         {"thumbs", "0.jpg"},
                                                         {"pages", "0.htm"},
                                                         {"border", "0.jpg"}}},
                                         ProgramFolders{"stripalbum",
                                                        {{"", "index.htm"},
                                                         {"", "album.xml"},
                                                         {"images", "0.jpg"},
                                                         {"thumbs", "0.jpg"},
                                                         {"border", "15.jpg"}}},
                                         ProgramFolders{"sidealbum",
                                                        {{"", "index.htm"},
                                                         {"", "album.xml"},
                                                         {"images", "0.jpg"},
                                                         {"thumbs", "0.jpg"},
                                                         {"border", "7.jpg"}}},
                                         ProgramFolders{"soloalbum",
                                                        {{"", "index.htm"},
                                                         {"", "album.xml"},
                                                         {"images", "0.jpg"},
                                                         {"thumbs", "0.jpg"},
                                                         {"border", "15.jpg"}}}),
                         [](const testing::TestParamInfo<ProgramFolders>& info) {
                           return info.param.program;
                         });

// The user's files in a folder the album's thumbs folder links to stay, even
// named as temporary files are; only what the run writes there is its own.
TEST(StaleTemporaryFilesTest, AFolderTheAlbumLinksToKeepsTheUsersFiles) {
  const TempDir photos;
  const AlbumRun run("stripalbum");
  const TestConfig config = OnePhoto(run);
  fs::create_directory_symlink(photos.path(), run.AlbumPath("thumbs"));
  const std::string ended = std::to_string(EndedProcessId());
  const std::string users = "IMG_0001.JPG.tmp" + ended + "-0";
  const std::string stale = "0.jpg.tmp" + ended + "-1";
  WriteFile(photos / users, "a photo");
  WriteFile(photos / stale, "half written");

  ASSERT_EQ(run.Run(config), 0);
  EXPECT_EQ(ReadFile(photos / users), "a photo");
  EXPECT_EQ(ListFolder(photos.path()), (std::vector<std::string>{"0.jpg", users}));
}

// The process id of a run in another PID namespace means nothing to a run
// in this one, and the other way round: a live run keeps its files.
TEST(StaleTemporaryFilesTest, ALiveRunInAnotherPidNamespaceKeepsItsFiles) {
  const std::string& refused = OwnPidNamespaceStart().unavailable;
  if (!refused.empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(refused);
  const AlbumRun run("textalbum");
  const TestConfig config = OnePhoto(run);
  fs::create_directories(run.AlbumPath("images"));
  // The live run is this process, which the other namespace does not see.
  const std::string name = "images/0.jpg.tmp" + std::to_string(getpid()) + "-0";
  const LockedFile live(run.AlbumPath(name), "half written");

  ASSERT_EQ(run.RunInOwnPidNamespace(config), 0);
  EXPECT_EQ(run.Page(name), "half written");
  EXPECT_TRUE(FileExists(run.AlbumPath("images/0.jpg")));
}

}  // namespace
}  // namespace album::test

// A folder of the album that is a link to a folder elsewhere (an images
// folder kept on another disk, say) is followed: the run writes its files
// there and the link stays. In that folder as in its own, the run removes
// only the stale temporary files of the files it writes there
// (<name>.tmp<PID>-<N>, held by no live writer); every other file stays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/album_run.h"
#include "tests/support/test_support.h"
#include "tests/support/tmpfs_mount.h"
#include "tests/support/visible_skip.h"

namespace album::test {
namespace {

namespace fs = std::filesystem;

struct LinkedFolder {
  const char* program;
  const char* word;
  // A file the run writes there, and one it does not.
  const char* target;
  const char* not_written;
  // Whether the folder linked to lies on a file system of its own.
  bool other_disk;
};

void PrintTo(const LinkedFolder& c, std::ostream* out) {
  *out << c.program << " " << c.word << (c.other_disk ? " on another disk" : "");
}

const LinkedFolder kLinkedFolders[] = {
    {"buttonalbum", "images", "0.jpg", "9.jpg", false},
    {"buttonalbum", "images", "1.jpg", "9.jpg", true},
    {"buttonalbum", "thumbs", "1.jpg", "9.jpg", false},
    {"buttonalbum", "pages", "0.htm", "9.htm", false},
    {"buttonalbum", "border", "15.jpg", "16.jpg", false},
    {"buttonalbum", "advanced", "next.jpg", "later.jpg", false},
    {"stripalbum", "images", "1.jpg", "2.jpg", true},
    {"stripalbum", "thumbs", "0.jpg", "2.jpg", false},
    {"sidealbum", "border", "0.jpg", "16.jpg", false},
};

TestConfig TwoPhotos(const AlbumRun& run) {
  run.AddSource("a.png", 60, 40, {200, 40, 40});
  run.AddSource("b.png", 40, 60, {40, 200, 40});
  return {"Linked",
          "",
          {{"A", "a.png"}, {"B", "b.png"}},
          DefaultStyleWith({{"thumb_border_size", "2"}})};
}

class LinkedFolderTest : public testing::TestWithParam<LinkedFolder> {};

TEST_P(LinkedFolderTest, IsFollowedAndKeepsEverythingButStaleTemporaryFilesOfTheRun) {
  const LinkedFolder& c = GetParam();
  const TempDir plainFolder;
  std::optional<TmpfsMount> disk;
  if (c.other_disk) {
    disk.emplace("size=4m");
    if (!disk->error().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(disk->error());
  }
  const std::string elsewhere = c.other_disk ? disk->path() : plainFolder.path();
  const AlbumRun whole(c.program);
  ASSERT_EQ(whole.Run(TwoPhotos(whole)), 0);
  const AlbumRun run(c.program);
  const TestConfig config = TwoPhotos(run);
  fs::create_directory_symlink(elsewhere, run.AlbumPath(c.word));

  const std::string ended = std::to_string(EndedProcessId());
  const std::string target(c.target);
  const std::map<std::string, std::string> users = {
      {"notes.txt", "the user's"},
      {"notes.txt.tmp" + ended + "-4", "the user's, named as a temporary"},
      {target + ".tmp12-", "not quite a temporary"},
      {std::string(c.not_written) + ".tmp" + ended + "-0", "of a file this run does not write"},
  };
  for (const auto& [name, content] : users) WriteFile(elsewhere + "/" + name, content);
  const std::string stale = target + ".tmp" + ended + "-1";
  WriteFile(elsewhere + "/" + stale, "half written");
  // A live writer's, whatever its process id means here.
  const std::string live = target + ".tmp" + ended + "-3";
  std::deque<LockedFile> held;
  held.emplace_back(elsewhere + "/" + live, "being written");

  ASSERT_EQ(run.Run(config), 0);
  EXPECT_TRUE(fs::is_symlink(run.AlbumPath(c.word)));
  EXPECT_EQ(fs::read_symlink(run.AlbumPath(c.word)), elsewhere);
  EXPECT_FALSE(FileExists(elsewhere + "/" + stale)) << "a stale temporary file of the run stays";
  EXPECT_EQ(ReadFile(elsewhere + "/" + live), "being written");
  std::map<std::string, std::string> written = FolderContents(elsewhere);
  for (const auto& [name, content] : users) {
    EXPECT_EQ(written[name], content) << name;
    written.erase(name);
  }
  written.erase(live);
  EXPECT_TRUE(written == FolderContents(whole.AlbumPath(c.word)))
      << "the files written behind the link are not the album's";
}

INSTANTIATE_TEST_SUITE_P(Folders, LinkedFolderTest, testing::ValuesIn(kLinkedFolders),
                         [](const testing::TestParamInfo<LinkedFolder>& info) {
                           return CaseName(std::string(info.param.program) + " " + info.param.word +
                                           " " + info.param.target +
                                           (info.param.other_disk ? " other disk" : ""));
                         });

}  // namespace
}  // namespace album::test

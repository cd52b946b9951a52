/*
 * Builds a real folder tree with symbolic links in a temporary folder, registers the folders a run
 * writes to together with the kind of names it writes there, and asks whether reading a path could
 * reach such a file. The answer depends on where a path leads and on the final name, not on
 * whether the file exists yet. Links that dangle, loop or cannot be followed count as true.
 */
#include "core/platform/written_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace album {
namespace {

namespace fs = std::filesystem;
using Names = WrittenFiles::Names;

// An album whose images folder takes numbered files and whose root takes
// index pages, beside a folder of sources with links of every kind.
class WrittenFilesTest : public testing::Test {
 protected:
  WrittenFilesTest() {
    fs::create_directories(dir_ / "album/images");
    fs::create_directories(dir_ / "src");
    // Each album folder gets one name that matches its kind and one that doesn't, so a check by
    // folder alone would fail.
    for (const char* name : {"album/images/3.jpg", "album/images/holiday.jpg", "album/index.htm",
                             "album/notes.htm", "src/a.jpg"}) {
      test::WriteFile(dir_ / name, "x");
    }
    // A relative target is resolved from the link's own folder, here src, not from the current
    // folder.
    fs::create_symlink("../album/images/3.jpg", dir_ / "src/to-three.jpg");
    fs::create_symlink("../album/images/7.jpg", dir_ / "src/to-seven.jpg");  // not yet written
    fs::create_symlink("nowhere.jpg", dir_ / "src/dangling.jpg");
    fs::create_symlink("../album/images", dir_ / "src/images-link");
    fs::create_symlink("../src/a.jpg", dir_ / "album/images/5.jpg");  // replaced by the run
    // This link names itself, so following it never reaches a file.
    fs::create_symlink("to-loop.jpg", dir_ / "src/to-loop.jpg");
    written_.Add(dir_ / "album/images", Names::kNumbered);
    written_.Add(dir_ / "album", Names::kIndexPages);
    // This folder is never created; adding it must not disturb the answers for the others.
    written_.Add(dir_ / "album/missing-folder", Names::kNumbered);
  }

  test::TempDir dir_;
  WrittenFiles written_;
};

// In "src/images-link/../images/3.jpg" the ".." applies after the link is followed, giving
// album/images/3.jpg; collapsing the text first would give src/images/3.jpg, which doesn't exist.
TEST_F(WrittenFilesTest, TellsWhetherAPathMayLeadToAFileTheRunWrites) {
  const struct {
    const char* path;
    bool mayRead;
  } cases[] = {
      {"src/a.jpg", false},
      {"src/missing.jpg", false},
      {"album/images/3.jpg", true},
      {"album/images/12.jpg", true},  // not there yet
      {"album/images/3.jpg.tmp1-2", true},
      {"album/images/holiday.jpg", false},
      {"album/index.htm", true},
      {"album/INDEX-4.HTM", true},  // a file system may fold case
      {"album/notes.htm", false},
      {"src/to-three.jpg", true},
      {"src/to-seven.jpg", true},
      {"src/dangling.jpg", true},
      {"src/images-link/3.jpg", true},
      {"src/images-link/holiday.jpg", false},
      {"album/images/5.jpg", true},  // a link the run replaces
      {"src/../album/images/./3.jpg", true},
      {"album/images/../../src/a.jpg", false},
      {"src/images-link/../images/3.jpg", true},
      {"src/to-loop.jpg", true},
      {"src/a.jpg/inside", true},  // cannot be followed
  };
  for (const auto& c : cases) {
    EXPECT_EQ(written_.MayRead(dir_ / c.path), c.mayRead) << c.path;
  }
}

TEST_F(WrittenFilesTest, FollowsRelativePathsFromTheCurrentFolder) {
  // The current folder belongs to the whole process, so both answers are stored and the folder is
  // restored before anything is checked.
  const fs::path before = fs::current_path();
  fs::current_path(dir_ / "src");
  const bool intoAlbum = written_.MayRead("images-link/3.jpg");
  const bool elsewhere = written_.MayRead("a.jpg");
  fs::current_path(before);
  EXPECT_TRUE(intoAlbum);
  EXPECT_FALSE(elsewhere);
}

TEST(WrittenFilesEmptyTest, NothingWrittenMeansNothingRead) {
  const WrittenFiles none;
  EXPECT_FALSE(none.MayRead("/no/such/file"));
  EXPECT_FALSE(none.MayRead(""));
}

}  // namespace
}  // namespace album

// A run writes into the folder its output path names once it holds that
// folder's lock: when the folder it waited for is renamed and another made
// at the same path, the run waits for the new folder's holder too, then
// writes its whole album there and nothing into the renamed folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/platform/unique_fd.h"
#include "tests/support/album_run.h"
#include "tests/support/test_support.h"

namespace album::test {
namespace {

namespace fs = std::filesystem;

// A folder locked as a run locks its album folder (flock on the open
// folder), standing in for a run that holds it until LetGo.
class HeldFolder {
 public:
  explicit HeldFolder(const std::string& path)
      : fd_(std::in_place, open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (!*fd_ || flock(fd_->get(), LOCK_EX | LOCK_NB) != 0) {
      ADD_FAILURE() << "cannot lock " << path;
    }
  }

  void LetGo() { fd_ = std::nullopt; }

 private:
  std::optional<UniqueFd> fd_;
};

// How /proc/locks names the file of `path`: "<major>:<minor>:<inode>", the
// device numbers in two hexadecimal digits or more.
std::string LockedFileName(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return "cannot look at " + path;
  char name[64];
  std::snprintf(name, sizeof name, "%02x:%02x:%lu", major(status.st_dev), minor(status.st_dev),
                static_cast<unsigned long>(status.st_ino));
  return name;
}

// Whether some process waits for a flock on the file /proc/locks names
// `lockedFile`: its waiters are the lines marked "->".
bool SomeoneWaitsFor(const std::string& lockedFile) {
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    if (line.find("-> FLOCK") != std::string::npos &&
        line.find(" " + lockedFile + " ") != std::string::npos) {
      return true;
    }
  }
  return false;
}

// Waits until `done` says so, for a minute at most; whether it did.
template <typename Condition>
bool WaitUntil(Condition done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class RenamedAlbumFolderTest : public testing::TestWithParam<const char*> {
 protected:
  // Two photos, their sources beside every configuration of the test.
  TestConfig TwoPhotos(const AlbumRun& run) const {
    run.AddSource("a.png", 40, 30, {200, 60, 40});
    run.AddSource("b.png", 30, 40, {40, 60, 200});
    return {"Trip", "Days", {{"A", "a.png"}, {"B", "b.png"}}, DefaultStyle()};
  }

  TempDir dir_;
};

TEST_P(RenamedAlbumFolderTest, ARunWaitsForTheFolderItsPathNamesNowAndWritesOnlyThere) {
  const std::string folder = dir_ / "album";
  const std::string renamed = dir_ / "renamed";
  const AlbumRun reference(GetParam(), dir_ / "reference.xml", dir_ / "reference");
  const TestConfig config = TwoPhotos(reference);
  ASSERT_EQ(reference.Run(config), 0);
  const AlbumRun run(GetParam(), dir_ / "run.xml", folder);

  HeldFolder firstHolder(folder);
  const std::string oldFolder = LockedFileName(folder);
  std::optional<HeldFolder> secondHolder;
  std::atomic<bool> ended = false;
  int exitCode = -1;
  std::jthread waiting([&] {
    exitCode = run.Run(config);
    ended = true;
  });
  // However the test ends, the run is let in before it is waited for.
  struct LetGoAtEnd {
    HeldFolder& first;
    std::optional<HeldFolder>& second;
    ~LetGoAtEnd() {
      first.LetGo();
      second.reset();
    }
  } letGoAtEnd{firstHolder, secondHolder};

  ASSERT_TRUE(WaitUntil([&] { return SomeoneWaitsFor(oldFolder) || ended; }))
      << "no waiter for the folder in /proc/locks";
  ASSERT_FALSE(ended) << "the run did not wait for its folder's holder";
  fs::rename(folder, renamed);
  fs::create_directory(folder);
  secondHolder.emplace(folder);
  const std::string newFolder = LockedFileName(folder);
  firstHolder.LetGo();

  EXPECT_TRUE(WaitUntil([&] { return SomeoneWaitsFor(newFolder) || ended; }));
  EXPECT_FALSE(ended) << "the run did not wait for the new folder's holder";
  EXPECT_EQ(ListFolder(folder), std::vector<std::string>{}) << "written beside the new holder";
  EXPECT_EQ(ListFolder(renamed), std::vector<std::string>{}) << "written into the renamed folder";

  secondHolder.reset();
  waiting.join();
  EXPECT_EQ(exitCode, 0);
  ExpectSameFolders(reference.AlbumPath(""), folder);
  EXPECT_EQ(ListFolder(renamed), std::vector<std::string>{});
}

// An album with index pages, and one of a page per photo: each claims its
// folder on a road of its own.
INSTANTIATE_TEST_SUITE_P(Programs, RenamedAlbumFolderTest,
                         testing::Values("buttonalbum", "sidealbum"), ByValue);

}  // namespace
}  // namespace album::test

// A run writes into the folder its output path names once it holds that
// folder's lock: when the folder it waited for is renamed and another made
// at the same path, the run waits for the new folder's holder too, then
// writes its whole album there and nothing into the renamed folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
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

// Whether process `pid` has the folder at `path` open, by the paths its
// descriptors show (a descriptor of a folder renamed since shows the new
// name). A run opens its album folder only to lock it, so a run that has it
// open and has not ended waits for its holder, or holds it.
bool HasFolderOpen(int pid, const std::string& path) {
  std::error_code error;
  const fs::path folder = fs::canonical(path, error);
  if (error) return false;
  const fs::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
  for (const fs::directory_entry& entry : fs::directory_iterator(descriptors, error)) {
    std::error_code gone;
    if (fs::read_symlink(entry.path(), gone) == folder) return true;
  }
  return false;
}

// Waits until `done` says so, for a minute at most; whether it did.
template <typename Condition>
bool WaitUntil(Condition done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// `count` photos of `width` x `height`, each of its own colour, their
// sources beside every configuration of `run`'s collection.
TestConfig Photos(const AlbumRun& run, int count, int width, int height) {
  TestConfig config{"Trip", "Days", {}, DefaultStyle()};
  for (int i = 0; i < count; ++i) {
    const std::string number = std::to_string(i);
    run.AddSource(number + ".png", width, height, {(40 * i) % 256, 60, 200 - 5 * i});
    config.photos.push_back({std::string("Photo ").append(number), number + ".png"});
  }
  return config;
}

class RenamedAlbumFolderTest : public testing::TestWithParam<const char*> {
 protected:
  TempDir dir_;
};

TEST_P(RenamedAlbumFolderTest, ARunWaitsForTheFolderItsPathNamesNowAndWritesOnlyThere) {
  const std::string folder = dir_ / "album";
  const std::string renamed = dir_ / "renamed";
  const AlbumRun reference(GetParam(), dir_ / "reference.xml", dir_ / "reference");
  const TestConfig config = Photos(reference, 2, 40, 30);
  ASSERT_EQ(reference.Run(config), 0);
  const AlbumRun run(GetParam(), dir_ / "run.xml", folder);

  HeldFolder firstHolder(folder);
  std::optional<HeldFolder> secondHolder;
  StartedProgram waiting = run.Start(config);
  // However the test ends, the run is let in before it is waited for.
  struct LetGoAtEnd {
    HeldFolder& first;
    std::optional<HeldFolder>& second;
    ~LetGoAtEnd() {
      first.LetGo();
      second.reset();
    }
  } letGoAtEnd{firstHolder, secondHolder};

  ASSERT_TRUE(WaitUntil([&] { return HasFolderOpen(waiting.pid(), folder) || waiting.Ended(); }))
      << "the run never opened its folder";
  ASSERT_FALSE(waiting.Ended()) << "the run did not wait for its folder's holder";
  fs::rename(folder, renamed);
  fs::create_directory(folder);
  secondHolder.emplace(folder);
  firstHolder.LetGo();

  EXPECT_TRUE(WaitUntil([&] { return HasFolderOpen(waiting.pid(), folder) || waiting.Ended(); }));
  EXPECT_FALSE(waiting.Ended()) << "the run did not wait for the new folder's holder";
  EXPECT_EQ(ListFolder(folder), std::vector<std::string>{}) << "written beside the new holder";
  EXPECT_EQ(ListFolder(renamed), std::vector<std::string>{}) << "written into the renamed folder";

  secondHolder.reset();
  EXPECT_EQ(waiting.Wait(), 0);
  ExpectSameFolders(reference.AlbumPath(""), folder);
  EXPECT_EQ(ListFolder(renamed), std::vector<std::string>{});
}

// An album with index pages, and one of a page per photo: each claims its
// folder on a road of its own.
INSTANTIATE_TEST_SUITE_P(Programs, RenamedAlbumFolderTest,
                         testing::Values("buttonalbum", "sidealbum"), ByValue);

}  // namespace
}  // namespace album::test

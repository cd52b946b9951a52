// A run writes into the folder its output path names once it holds that
// folder's lock: when the folder it waited for is renamed and another made
// at the same path, the run waits for the new folder's holder too, then
// writes its whole album there and nothing into the renamed folder. Once it
// holds its folder, its files follow that folder: renamed while the run
// writes, it takes the rest of the album with it, and a run into the new
// folder at its old path writes an album of its own alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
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

// A run of many photos on one processor, its folder renamed and another made
// at its path once its photo pass began; then a run of another layout into
// the new folder. Each album comes out as the same run alone writes it: the
// first whole in the renamed folder, the second alone in the new one.
struct RunsAfterARename {
  const char* name;
  const char* first;
  // Thumbnails as big as the photos are scaled from the main images the
  // run wrote and reads back (buttonalbum, textalbum): from the renamed
  // folder.
  int thumbnail_side;
  const char* second;

  friend void PrintTo(const RunsAfterARename& c, std::ostream* out) { *out << c.name; }
};

class RenamedWhileWrittenTest : public testing::TestWithParam<RunsAfterARename> {};

TEST_P(RenamedWhileWrittenTest, TheRunFinishesInTheRenamedFolderAndTheNewOneIsTheNextRunsAlone) {
  constexpr int kPhotos = 20;
  constexpr int kWidth = 1600;
  constexpr int kHeight = 1200;
  const RunsAfterARename& c = GetParam();
  const TempDir dir;
  const std::string folder = dir / "album";
  const std::string renamed = dir / "album-old";
  const AlbumRun firstAlone(c.first, dir / "first/alone.xml", dir / "first-alone");
  TestConfig first = Photos(firstAlone, kPhotos, kWidth, kHeight);
  first.style["thumb_width"] = std::to_string(c.thumbnail_side);
  first.style["thumb_height"] = std::to_string(c.thumbnail_side);
  const int firstExit = firstAlone.RunOnOneProcessor(first);
  const AlbumRun secondAlone(c.second, dir / "second/alone.xml", dir / "second-alone");
  const TestConfig second = Photos(secondAlone, 2, 40, 30);
  ASSERT_EQ(secondAlone.Run(second), 0);

  const AlbumRun firstRun(c.first, dir / "first/run.xml", folder);
  StartedProgram writing = firstRun.Start(first, StartedProgram::Processors::kOne);
  ASSERT_TRUE(WaitUntil([&] { return !ListFolder(folder + "/images").empty() || writing.Ended(); }))
      << "the first run wrote no photo";
  fs::rename(folder, renamed);
  fs::create_directory(folder);
  // The result file comes after every photo: if it stands already, the run
  // wrote its photos before the rename, and the test would show nothing.
  ASSERT_FALSE(FileExists(renamed + "/album.xml"))
      << "the first run was done with its photos before its folder was renamed: give it more or "
         "larger photos";

  const AlbumRun secondRun(c.second, dir / "second/run.xml", folder);
  EXPECT_EQ(secondRun.Run(second), 0);
  EXPECT_EQ(writing.Wait(), firstExit);
  ExpectSameFolders(secondAlone.AlbumPath(""), folder);
  ExpectSameFolders(firstAlone.AlbumPath(""), renamed);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RenamedWhileWrittenTest,
    testing::Values(RunsAfterARename{"page per photo, then index pages", "stripalbum", 80,
                                     "textalbum"},
                    RunsAfterARename{"index pages of thumbnails read back, then a page per photo",
                                     "buttonalbum", 1600, "sidealbum"}),
    ByCaseName);

}  // namespace
}  // namespace album::test

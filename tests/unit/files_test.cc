// Replacing a file through a locked temporary file, clearing a folder of
// the temporary files that killed runs left behind, what becomes of a
// folder or a replaced file the system refuses, and files named from an
// open folder that was renamed meanwhile.
#include "core/platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/platform/file_identity.h"
#include "core/platform/file_locks.h"
#include "core/platform/unique_fd.h"
#include "tests/support/child_values.h"
#include "tests/support/refused_place.h"
#include "tests/support/test_support.h"
#include "tests/support/tmpfs_mount.h"
#include "tests/support/visible_skip.h"

namespace album {
namespace {

namespace fs = std::filesystem;

// A child process that sleeps until the object goes.
class SleepingChild {
 public:
  SleepingChild() : pid_(fork()) {
    if (pid_ == 0) {
      for (;;) pause();
    }
  }
  ~SleepingChild() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  SleepingChild(const SleepingChild&) = delete;
  SleepingChild& operator=(const SleepingChild&) = delete;

  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};

// Whether another open of `path` can take its lock now.
bool CanLock(const std::string& path) {
  const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  return fd && TryLockExclusively(fd.get());
}

// The targets 0.jpg, index.htm and a.tmp5 of `folder`, named as
// folder.Below gives them.
PathSet TargetsIn(const FileAt& folder) {
  return {folder.Below("0.jpg").name(), folder.Below("index.htm").name(),
          folder.Below("a.tmp5").name()};
}

// Whatever process made it: only a lock tells a live writer's file from a
// killed one's, for a process id means nothing in another PID namespace.
class StaleTemporaryFilesTest : public testing::Test {
 protected:
  // Lays into `folder` temporary files of every kind, for the targets of
  // TargetsIn and others, one of them held by a live writer, and other
  // files; the names a cleanup must leave, sorted.
  std::vector<std::string> LayTemporaries(const std::string& folder) {
    const std::string ended = std::to_string(test::EndedProcessId());
    const std::string alive = std::to_string(live_.pid());
    const std::string self = std::to_string(getpid());
    const std::vector<std::string> stale = {
        "0.jpg.tmp" + ended + "-0",
        "index.htm.tmp" + ended + "-17",
        "a.tmp5.tmp" + ended + "-4294967295",
        "0.jpg.tmp" + alive + "-0",
        "0.jpg.tmp" + self + "-1",
    };
    std::vector<std::string> kept = {
        "0.jpg.tmp" + ended + "-5",  // held: its writer lives elsewhere
        "notes.txt.tmp" + ended + "-4",
        "IMG_0001.JPG.tmp" + ended + "-0",
        "1.jpg.tmp" + ended + "-0",
        "index-1.htm.tmp" + ended + "-0",
        "notes.txt",
        "0.jpg",
        "0.jpg.tmp12-",
        "0.jpg.tmpx-1",
        "0.jpg.tmp" + ended + "-",
        "0.jpg.tmp-" + ended + "-1",
        "0.jpg.tmp+" + ended + "-1",
        "0.jpg.tmp" + ended + "-+1",
        "0.jpg.tmp" + ended + "_1",
        "0.jpg.tmp" + ended + "-1x",
        "0.jpg.tmp" + ended + "-1.bak",
        "0.jpg.TMP" + ended + "-1",
        "0.jpg.tmp0" + ended + "-1",
        "0.jpg.tmp" + ended + "-01",
        "0.jpg.tmp0-1",
        "0.jpg.tmp2147483648-1",
        "0.jpg.tmp" + ended + "-4294967296",
        ".tmp" + ended + "-1",
    };
    for (const std::string& name : stale) test::WriteFile(folder + "/" + name, "x");
    for (const std::string& name : kept) {
      if (name != kept.front()) test::WriteFile(folder + "/" + name, "x");
    }
    held_.emplace_back(folder + "/" + kept.front(), "x");
    // Our naming on what is no plain file.
    const std::string subfolder = "0.jpg.tmp" + ended + "-1";
    const std::string link = "index.htm.tmp" + ended + "-2";
    fs::create_directory(folder + "/" + subfolder);
    fs::create_symlink("notes.txt", folder + "/" + link);
    kept.push_back(subfolder);
    kept.push_back(link);
    std::sort(kept.begin(), kept.end());
    return kept;
  }

  test::TempDir dir_;
  const SleepingChild live_;
  std::deque<test::LockedFile> held_;
};

TEST_F(StaleTemporaryFilesTest, UnheldTemporariesOfTheTargetsGoAndNothingElse) {
  ASSERT_GT(live_.pid(), 0);
  const std::vector<std::string> kept = LayTemporaries(dir_.path());

  RemoveStaleTemporaryFiles(dir_.path(), TargetsIn(dir_.path()));
  EXPECT_EQ(test::ListFolder(dir_.path()), kept);
}

// Named from an open folder, the cleanup clears that folder wherever it has
// gone, and nothing of the folder made at its old path.
TEST_F(StaleTemporaryFilesTest, ThroughAnOpenFolderOnlyThatFolderIsCleared) {
  ASSERT_GT(live_.pid(), 0);
  fs::create_directories(dir_ / "album/images");
  const std::shared_ptr<const UniqueFd> album = FolderLock(dir_ / "album").OpenFolder();
  ASSERT_TRUE(album);
  fs::rename(dir_ / "album", dir_ / "renamed");
  fs::create_directories(dir_ / "album/images");
  const std::vector<std::string> kept = LayTemporaries(dir_ / "renamed/images");
  LayTemporaries(dir_ / "album/images");
  const std::vector<std::string> atTheOldPath = test::ListFolder(dir_ / "album/images");

  const FileAt images = FileAt(album, ".").Below("images");
  RemoveStaleTemporaryFiles(images, TargetsIn(images));
  EXPECT_EQ(test::ListFolder(dir_ / "renamed/images"), kept);
  EXPECT_EQ(test::ListFolder(dir_ / "album/images"), atTheOldPath);
}

// From its creation to its rename the temporary file is locked, so that a
// cleanup beside a live writer, in this process or any other, leaves it.
TEST(ReplaceFileTest, TheTemporaryFileIsHeldWhileItIsWritten) {
  test::TempDir dir;
  const std::string target = dir / "0.jpg";
  std::vector<std::string> whileWritten;
  bool lockable = true;
  const WriteStatus status = ReplaceFileWith(target, [&](int fd) {
    RemoveStaleTemporaryFiles(dir.path(), {target});
    whileWritten = test::ListFolder(dir.path());
    if (whileWritten.size() == 1) lockable = CanLock(dir / whileWritten.front());
    return write(fd, "new", 3) == 3 ? WriteStatus::kWritten : WriteStatus::kRefused;
  });

  EXPECT_EQ(status, WriteStatus::kWritten);
  ASSERT_EQ(whileWritten.size(), 1u);
  EXPECT_TRUE(whileWritten.front().starts_with("0.jpg.tmp" + std::to_string(getpid()) + "-"));
  EXPECT_FALSE(lockable);
  EXPECT_EQ(test::ListFolder(dir.path()), std::vector<std::string>{"0.jpg"});
  EXPECT_EQ(test::ReadFile(target), "new");
}

// A program started while a file is written inherits no descriptor of its
// temporary file: it would keep the file open, and locked, past the rename.
TEST(ReplaceFileTest, NoDescriptorOfTheTemporaryFileIsKeptAcrossExec) {
  test::TempDir dir;
  int descriptors = 0;
  std::vector<int> inherited;
  const WriteStatus status = ReplaceFileWith(dir / "0.htm", [&](int fd) {
    namespace fs = std::filesystem;
    const fs::path temporary = fs::read_symlink("/proc/self/fd/" + std::to_string(fd));
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
      std::error_code gone;
      if (fs::read_symlink(entry.path(), gone) != temporary) continue;
      const int each = std::stoi(entry.path().filename());
      ++descriptors;
      if ((fcntl(each, F_GETFD) & FD_CLOEXEC) == 0) inherited.push_back(each);
    }
    return WriteStatus::kWritten;
  });

  EXPECT_EQ(status, WriteStatus::kWritten);
  EXPECT_GE(descriptors, 1);
  EXPECT_EQ(inherited, std::vector<int>{});
}

// One holder at a time, whatever path leads to the folder.
TEST(FolderLockTest, HoldsTheFolderItselfUntilItGoes) {
  test::TempDir dir;
  std::filesystem::create_directory(dir / "album");
  std::filesystem::create_directory_symlink("album", dir / "link");
  {
    const FolderLock lock(dir / "link");
    EXPECT_FALSE(CanLock(dir / "album"));
    EXPECT_TRUE(CanLock(dir.path()));
    EXPECT_EQ(test::ListFolder(dir / "album"), std::vector<std::string>{});
  }
  EXPECT_TRUE(CanLock(dir / "album"));
  // A folder that cannot be opened holds nothing, and waits for nothing.
  const FolderLock none(dir / "missing");
  EXPECT_EQ(none.OpenFolder(), nullptr);
}

// The folder a lock opens for naming files is the one held, and keeps no
// lock of its own: the folder is free once the lock goes.
TEST(FolderLockTest, TheOpenFolderOutlivesTheLockWithoutHoldingIt) {
  test::TempDir dir;
  fs::create_directory(dir / "album");
  std::shared_ptr<const UniqueFd> open;
  {
    const FolderLock lock(dir / "album");
    open = lock.OpenFolder();
  }
  ASSERT_TRUE(open);
  EXPECT_TRUE(CanLock(dir / "album"));
  EXPECT_EQ(IdentityOfOpenFile(open->get()), IdentityOf(dir / "album"));
}

// Files named from an open folder that was renamed, another folder made at
// its old path: each function writes or looks into the renamed folder only.
TEST(OpenFolderTest, EveryFileFunctionWorksInTheRenamedFolder) {
  test::TempDir dir;
  fs::create_directory(dir / "album");
  const std::shared_ptr<const UniqueFd> album = FolderLock(dir / "album").OpenFolder();
  ASSERT_TRUE(album);
  fs::rename(dir / "album", dir / "renamed");
  fs::create_directory(dir / "album");
  test::WriteFile(dir / "album/index.htm", "at the old path");
  const FileAt root(album, ".");

  EXPECT_EQ(CreateFolder(root.Below("images")), WriteStatus::kWritten);
  EXPECT_TRUE(CanReplaceFile(root.Below("images/0.jpg")));
  EXPECT_EQ(ReplaceFile(root.Below("images/0.jpg"), "image"), WriteStatus::kWritten);
  EXPECT_FALSE(HoldsOtherThanFile(root.Below("images/0.jpg")));
  EXPECT_EQ(RegularFileAt(root.Below("images/0.jpg")), IdentityOf(dir / "renamed/images/0.jpg"));
  EXPECT_EQ(RegularFileAt(root.Below("index.htm")), std::nullopt);
  EXPECT_EQ(ReplaceFileWith(root.Below("index.htm"), [](int fd) { return WriteAll(fd, "page"); }),
            WriteStatus::kWritten);

  EXPECT_EQ(test::FolderContents(dir / "renamed"),
            (std::map<std::string, std::string>{
                {"images", "folder"}, {"images/0.jpg", "image"}, {"index.htm", "page"}}));
  EXPECT_EQ(test::FolderContents(dir / "album"),
            (std::map<std::string, std::string>{{"index.htm", "at the old path"}}));
}

TEST(CreateFolderTest, AFolderThatStandsThereIsWrittenAnythingElseInTheWayRefused) {
  test::TempDir dir;
  std::filesystem::create_directory(dir / "existing");
  std::filesystem::create_directory_symlink("existing", dir / "link to a folder");
  std::filesystem::create_symlink("nowhere", dir / "dangling link");
  test::WriteFile(dir / "file", "in the way");
  const struct {
    const char* name;
    WriteStatus status;
  } cases[] = {
      {"new", WriteStatus::kWritten},
      {"existing", WriteStatus::kWritten},
      {"link to a folder", WriteStatus::kWritten},
      {"missing/new", WriteStatus::kRefused},
      {"file", WriteStatus::kRefused},
      {"dangling link", WriteStatus::kRefused},
  };
  for (const auto& c : cases) EXPECT_EQ(CreateFolder(dir / c.name), c.status) << c.name;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "new"));
  EXPECT_EQ(test::ReadFile(dir / "file"), "in the way");
}

TEST(CreateFolderTest, RefusedOnAFileSystemThatTakesNoFolder) {
  // Read-only, or with no file left to make: a folder takes no space on a
  // tmpfs, but a file of its own.
  const struct {
    const char* options;
    bool filled;
  } cases[] = {{"ro,size=64k", false}, {"size=64k,nr_inodes=2", true}};
  for (const auto& c : cases) {
    const test::TmpfsMount mount(c.options);
    if (!mount.error().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(mount.error());
    if (c.filled) mount.FillUp();
    EXPECT_EQ(CreateFolder(mount / "new"), WriteStatus::kRefused) << c.options;
  }
}

class ReplaceFileRefusedTest : public testing::TestWithParam<test::Refusal> {};

TEST_P(ReplaceFileRefusedTest, SaysTheSystemRefusedItAndLeavesNothingBehind) {
  const test::RefusedPlace place(GetParam());
  if (!place.unavailable().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(place.unavailable());
  const std::string folder = ParentFolder(place.path());
  const std::vector<std::string> before = test::ListFolder(folder);

  EXPECT_EQ(ReplaceFile(place.path(), std::string(1 << 16, 'x')), WriteStatus::kRefused);
  EXPECT_EQ(test::ListFolder(folder), before);
}

INSTANTIATE_TEST_SUITE_P(Refusals, ReplaceFileRefusedTest, testing::ValuesIn(test::kRefusals),
                         test::ByRefusal);

TEST(ReplaceFileTest, WritesTheFileOrSaysTheProcessRanOutOfDescriptors) {
  test::TempDir dir;
  EXPECT_EQ(ReplaceFile(dir / "a.txt", "text"), WriteStatus::kWritten);
  EXPECT_EQ(test::ReadFile(dir / "a.txt"), "text");

  const std::vector<long long> status = test::ValuesFromChild([&] {
    const test::DescriptorLimit none(0);
    return std::vector<long long>{static_cast<long long>(ReplaceFile(dir / "b.txt", "text"))};
  });
  EXPECT_EQ(status, std::vector<long long>{static_cast<long long>(WriteStatus::kShortOfResources)});
  EXPECT_FALSE(test::FileExists(dir / "b.txt"));
}

}  // namespace
}  // namespace album

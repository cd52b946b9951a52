// A run holds a lock on its album folder, and a lock needs the folder open
// for reading: a folder its user cannot read (may write into but not list,
// or another user's) cannot be locked, so a run into it writes nothing at
// all and ends with exit code 4, its configuration deleted. Two such runs
// can then never mix their albums.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/album_run.h"
#include "tests/support/lock_holder.h"
#include "tests/support/machine_rights.h"
#include "tests/support/test_support.h"
#include "tests/support/visible_skip.h"

namespace album::test {
namespace {

namespace fs = std::filesystem;

struct FolderMode {
  const char* name;
  fs::perms mode;
  // Whether the run's own user owns the folder (root does otherwise).
  bool owned_by_the_run;
  int exit_code;
};

void PrintTo(const FolderMode& c, std::ostream* out) {
  *out << c.name;
}

constexpr fs::perms kOwnerWrites = fs::perms::owner_write | fs::perms::owner_exec;

const FolderMode kFolderModes[] = {
    {"0333 written and entered by all, read by none",
     kOwnerWrites | fs::perms::group_write | fs::perms::group_exec | fs::perms::others_write |
         fs::perms::others_exec,
     true, 4},
    {"0311 written by its owner, entered by all",
     kOwnerWrites | fs::perms::group_exec | fs::perms::others_exec, true, 4},
    {"0300 written and entered by its owner only", kOwnerWrites, true, 4},
    {"0100 entered by its owner only", fs::perms::owner_exec, true, 4},
    {"0700 of another user", fs::perms::owner_all, false, 4},
    {"0700 of the run's own user", fs::perms::owner_all, true, 0},
};

class AlbumFolderLockTest : public testing::TestWithParam<std::tuple<FolderMode, std::string>> {};

TEST_P(AlbumFolderLockTest, AFolderTheRunCannotReadIsNotWrittenAtAll) {
  const auto& [c, program] = GetParam();
  if (!WhyNoOtherUser().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(WhyNoOtherUser());
  const unsigned user = UnusedUserId();
  const AlbumRun run(program);
  run.AddSource("a.png", 40, 30);
  run.AddSource("b.png", 30, 40);
  const TestConfig config{"Locked", "", {{"A", "a.png"}, {"B", "b.png"}}, DefaultStyle()};
  run.OpenToEveryUser();
  const std::string why = WhyUserCannotReach(user, {run.CollectionFolder(), run.ImagesFolder()});
  if (!why.empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(why);
  const std::string album = run.AlbumPath("");
  const unsigned owner = c.owned_by_the_run ? user : 0;
  ASSERT_EQ(chown(album.c_str(), owner, owner), 0) << Refused("chown", errno);
  fs::permissions(album, c.mode);
  ChildLimits asUser;
  asUser.user = user;

  EXPECT_EQ(testing::PrintToString(run.RunWithin(config, asUser)),
            "exit " + std::to_string(c.exit_code));
  EXPECT_FALSE(FileExists(run.ConfigPath())) << "the token matched: the configuration goes";
  const std::vector<std::string> written = ListFolder(album);
  if (c.exit_code == 0) {
    EXPECT_TRUE(FileExists(run.ResultPath()));
  } else {
    EXPECT_EQ(written, std::vector<std::string>{}) << "the run wrote into a folder it did not hold";
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, AlbumFolderLockTest,
                         testing::Combine(testing::ValuesIn(kFolderModes),
                                          testing::Values("buttonalbum", "sidealbum")),
                         [](const auto& info) {
                           return CaseName(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param);
                         });

// A run waits for the run that holds its album folder while that run goes
// on, touching the folder every second; a holder that leaves the folder
// untouched (a run stopped by SIGSTOP, or a process that is no run, of this
// user or another) holds it back for seconds only: it writes nothing, ends
// with exit code 4, and its configuration is deleted.
struct Holder {
  const char* name;
  bool stopped_run;  // else a process that locks the folder
  bool other_user;
};

void PrintTo(const Holder& c, std::ostream* out) {
  *out << c.name;
}

class HeldAlbumFolderTest : public testing::TestWithParam<Holder> {};

TEST_P(HeldAlbumFolderTest, AHolderThatDoesNotGoOnHoldsARunBackForSecondsOnly) {
  const Holder& c = GetParam();
  if (c.other_user && !WhyNoOtherUser().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(WhyNoOtherUser());
  const AlbumRun first("stripalbum");
  std::vector<TestPhoto> photos;
  for (int i = 0; i < 40; ++i) {
    const std::string name = std::to_string(i) + ".png";
    first.AddSource(name, 1600, 1200);
    photos.push_back({"Photo", name});
  }
  std::unique_ptr<StartedProgram> started;
  std::optional<LockHolder> holder;
  if (c.stopped_run) {
    started.reset(new StartedProgram(first.Start({"Held", "", photos, DefaultStyle()})));
    // Stopped once it holds the folder and writes into it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!FileExists(first.AlbumPath("images/0.jpg")) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(kill(started->pid(), SIGSTOP), 0);
  } else {
    first.OpenToEveryUser();
    holder.emplace(first.AlbumPath(""), LockHolder::Kind::kWholeFile,
                   c.other_user ? std::optional<uid_t>(UnusedUserId()) : std::nullopt);
    ASSERT_TRUE(holder->held()) << "the folder could not be locked";
  }
  const std::vector<std::string> before = ListFolder(first.AlbumPath(""));

  const AlbumRun second("sidealbum", first.AlbumPath(""));
  second.AddSource("a.png", 40, 30);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(second.Run({"Second", "", {{"A", "a.png"}}, DefaultStyle()}), 4);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(40));
  EXPECT_FALSE(FileExists(second.ConfigPath())) << "the token matched: the configuration goes";
  if (c.stopped_run) {
    EXPECT_EQ(ListFolder(first.AlbumPath("")), before) << "written into a folder held by a run";
    ASSERT_EQ(kill(started->pid(), SIGCONT), 0);
    EXPECT_EQ(started->Wait(), 0) << "the stopped run, let go on";
  } else {
    EXPECT_EQ(ListFolder(first.AlbumPath("")), before) << "written into a folder held by a lock";
  }
}

const Holder kHolders[] = {
    {"a stopped run", true, false},
    {"a lock of this user", false, false},
    {"a lock of another user", false, true},
};

INSTANTIATE_TEST_SUITE_P(Holders, HeldAlbumFolderTest, testing::ValuesIn(kHolders),
                         [](const auto& info) { return CaseName(info.param.name); });

}  // namespace
}  // namespace album::test

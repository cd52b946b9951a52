// Runs that share a memory control group wait for each other only while
// the other makes progress: a run that is stopped, or a process that is no
// album run holding whatever the runs meet through, holds another run back
// for seconds at most, whatever its album.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/album_run.h"
#include "tests/support/limited_runs.h"
#include "tests/support/lock_holder.h"
#include "tests/support/machine_rights.h"
#include "tests/support/memory_group.h"
#include "tests/support/test_support.h"
#include "tests/support/visible_skip.h"

namespace album::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The sanitizers double what a program holds: the group sizes below are the
// release build's.
#ifndef __SANITIZE_ADDRESS__

constexpr long kGroupBytes = 192L << 20;
// Seconds, not minutes: the runs notice a stopped run or a foreign holder
// within a few, and the rest is the album's own work on a busy machine.
constexpr std::chrono::seconds kHeldBackAtMost{30};

// A photo of 24 MP tagged as turned a quarter: its render holds the whole
// picture while it turns it, about 100 MB, for a few seconds.
TestPhoto LargeTurnedPhoto(const std::string& folder, const std::string& name) {
  WritePatternImage(folder + "/plain-" + name, 6000, 4000);
  WriteWithOrientation(folder + "/plain-" + name, folder + "/" + name, 6);
  return {"Large", name};
}

std::vector<TestPhoto> SmallPhotos(const std::string& folder) {
  std::vector<TestPhoto> photos;
  for (int i = 0; i < 3; ++i) {
    const std::string name = "small" + std::to_string(i) + ".png";
    WritePatternImage(folder + "/" + name, 800, 600);
    photos.push_back({"Small", name});
  }
  return photos;
}

// The processes of a memory group.
std::vector<pid_t> ProcessesOf(const MemoryGroup& group) {
  std::ifstream procs(group.path() + "/cgroup.procs");
  std::vector<pid_t> pids;
  for (pid_t pid = 0; procs >> pid;) pids.push_back(pid);
  return pids;
}

// The resident memory of a process, in bytes; 0 once it is gone.
long ResidentBytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string key; status >> key;) {
    if (key == "VmRSS:") {
      long kibibytes = 0;
      status >> kibibytes;
      return kibibytes * 1024;
    }
  }
  return 0;
}

// The name of the program a process runs.
std::string ProgramOf(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// A run in `group` of the large turned photo, stopped (SIGSTOP) while its
// render holds the picture, and let go on when the object goes.
class StoppedRun {
 public:
  StoppedRun(const MemoryGroup& group, const ChildLimits& limits) : run_("stripalbum") {
    const TestConfig config = FramedCollection({LargeTurnedPhoto(run_.ImagesFolder(), "a.jpg")});
    thread_ = std::jthread([this, config, limits] { end_ = run_.RunWithin(config, limits); });
    // Stopped while its render holds the picture: its program runs (a child
    // about to start it shares the test's pages), and the thumbnail, its
    // render's last file, is not there yet.
    const std::string thumbnail = run_.AlbumPath("thumbs/0.jpg");
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
    while (pid_ == 0 && Clock::now() < deadline) {
      for (const pid_t pid : ProcessesOf(group)) {
        if (ProgramOf(pid) == "stripalbum" && ResidentBytes(pid) > (60L << 20) &&
            !fs::exists(thumbnail) && kill(pid, SIGSTOP) == 0) {
          pid_ = pid;
          in_render_ = !fs::exists(thumbnail);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  ~StoppedRun() {
    if (pid_ != 0) kill(pid_, SIGCONT);
    thread_.join();
    EXPECT_EQ(testing::PrintToString(end_), "exit 0") << "the stopped run, let go on";
  }

  // Whether it was stopped while its render went on.
  bool stopped_in_render() const { return pid_ != 0 && in_render_; }

 private:
  AlbumRun run_;
  std::jthread thread_;
  ChildEnd end_;
  pid_t pid_ = 0;
  bool in_render_ = false;
};

struct StoppedCase {
  const char* name;
  // The other run's photos, written into its images folder.
  std::vector<TestPhoto> (*photos)(const std::string& folder);
  const char* end;
};

std::vector<TestPhoto> TheSameLargePhoto(const std::string& folder) {
  return {LargeTurnedPhoto(folder, "b.jpg")};
}

class StoppedRunTest : public testing::TestWithParam<StoppedCase> {};

// What fits beside the stopped run's memory is made; what needs it is left
// out (exit 4), as it would be were that memory any other process's.
TEST_P(StoppedRunTest, HoldsAnotherRunBackForSecondsOnly) {
  const MemoryGroup group(kGroupBytes);
  if (!group.unavailable().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(group.unavailable());
  ChildLimits limits;
  limits.memory_group = &group;
  const StoppedRun stopped(group, limits);
  ASSERT_TRUE(stopped.stopped_in_render()) << "the first run was not stopped while it rendered";

  const AlbumRun other("sidealbum");
  const TestConfig config = FramedCollection(GetParam().photos(other.ImagesFolder()));
  const Clock::time_point start = Clock::now();
  const ChildEnd end = other.RunWithin(config, limits);
  EXPECT_LT(Clock::now() - start, kHeldBackAtMost);
  EXPECT_EQ(testing::PrintToString(end), GetParam().end);
}

const StoppedCase kStoppedCases[] = {
    {"photos that fit beside it", SmallPhotos, "exit 0"},
    {"a photo that needs its memory", TheSameLargePhoto, "exit 4"},
};

INSTANTIATE_TEST_SUITE_P(SharedLimit, StoppedRunTest, testing::ValuesIn(kStoppedCases), ByCaseName);

// The file in which this user's runs under `group` meet.
std::string LedgerOf(const MemoryGroup& group) {
  struct stat folder {};
  EXPECT_EQ(stat(group.path().c_str(), &folder), 0);
  return "/dev/shm/album-runs-" + std::to_string(geteuid()) + "/memory-group-" +
         std::to_string(folder.st_dev) + "-" + std::to_string(folder.st_ino);
}

struct HolderCase {
  const char* name;
  bool ledger;  // the ledger's file, or the group's folder
  LockHolder::Kind kind;
  bool other_user;
};

class ForeignHolderTest : public testing::TestWithParam<HolderCase> {};

TEST_P(ForeignHolderTest, HoldsARunBackForSecondsOnly) {
  const HolderCase& c = GetParam();
  const MemoryGroup group(kGroupBytes);
  if (!group.unavailable().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(group.unavailable());
  ChildLimits limits;
  limits.memory_group = &group;
  const AlbumRun first("stripalbum");
  const TestConfig config = FramedCollection(SmallPhotos(first.ImagesFolder()));
  // The first run leaves the ledger for the holder to take.
  ASSERT_EQ(testing::PrintToString(first.RunWithin(config, limits)), "exit 0");
  const std::string path = c.ledger ? LedgerOf(group) : group.path();
  if (c.ledger) {
    ASSERT_TRUE(fs::exists(path)) << path;
  }
  if (c.other_user && !WhyNoOtherUser().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(WhyNoOtherUser());
  const LockHolder holder(path, c.kind,
                          c.other_user ? std::optional<uid_t>(UnusedUserId()) : std::nullopt);
  if (c.other_user && c.ledger) {
    EXPECT_FALSE(holder.held()) << "another user opened the ledger";
  } else if (!holder.held()) {
    ALBUM_SKIP_OR_FAIL_UNDER_CI("the lock could not be taken: " + path);
  }

  const AlbumRun run("sidealbum");
  const TestConfig smaller = FramedCollection(SmallPhotos(run.ImagesFolder()));
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(testing::PrintToString(run.RunWithin(smaller, limits)), "exit 0");
  EXPECT_LT(Clock::now() - start, kHeldBackAtMost);
}

const HolderCase kHolderCases[] = {
    {"a lock on the ledger", true, LockHolder::Kind::kFirstByte, false},
    {"a whole-file lock on the ledger", true, LockHolder::Kind::kWholeFile, false},
    {"the group's folder locked", false, LockHolder::Kind::kWholeFile, false},
    {"the group's folder locked by another user", false, LockHolder::Kind::kWholeFile, true},
    {"the ledger opened by another user", true, LockHolder::Kind::kFirstByte, true},
};

INSTANTIATE_TEST_SUITE_P(SharedLimit, ForeignHolderTest, testing::ValuesIn(kHolderCases),
                         ByCaseName);

// A group whose folder the runs' user may enter but not list is met in as
// any other: two runs started together in it take what it holds in turn,
// and neither is killed.
TEST(GroupFolderModeTest, AFolderThatCannotBeListedIsSharedAsAnyOther) {
  if (!WhyNoOtherUser().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(WhyNoOtherUser());
  const MemoryGroup group(kGroupBytes);
  if (!group.unavailable().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(group.unavailable());
  ASSERT_EQ(chmod(group.path().c_str(), 0711), 0);
  const TempDir sources;
  const TestConfig config = FramedCollection({LargeTurnedPhoto(sources.path(), "a.jpg")});
  LimitedRuns runs("stripalbum", sources.path(), config);
  const unsigned user = UnusedUserId();
  const std::string unreachable = runs.WhyUserCannotWorkHere(user);
  if (!unreachable.empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(unreachable);
  ChildLimits limits;
  limits.memory_group = &group;
  limits.user = user;

  ChildEnd first;
  ChildEnd second;
  {
    const std::jthread together([&] { second = runs.one().RunWithin(config, limits); });
    first = runs.all().RunWithin(config, limits);
  }
  EXPECT_EQ(testing::PrintToString(first), "exit 0");
  EXPECT_EQ(testing::PrintToString(second), "exit 0");
  EXPECT_EQ(group.OomKills(), 0);
}

// A group whose limit the runs' user may not read leaves a run no room it
// can tell: it renders one photo at a time, as on one processor, and so
// ends as a run on one processor does, where two renders side by side
// would pass the limit.
TEST(GroupFolderModeTest, ALimitThatCannotBeReadIsRenderedAsOnOneProcessor) {
  if (!WhyNoOtherUser().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(WhyNoOtherUser());
  const MemoryGroup group(kGroupBytes);
  if (!group.unavailable().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(group.unavailable());
  ASSERT_EQ(chmod(group.path().c_str(), 0700), 0);
  const TempDir sources;
  const TestConfig config = FramedCollection({LargeTurnedPhoto(sources.path(), "a.jpg"),
                                              LargeTurnedPhoto(sources.path(), "b.jpg"),
                                              LargeTurnedPhoto(sources.path(), "c.jpg")});
  LimitedRuns runs("stripalbum", sources.path(), config);
  const unsigned user = UnusedUserId();
  const std::string unreachable = runs.WhyUserCannotWorkHere(user);
  if (!unreachable.empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(unreachable);
  ChildLimits limits;
  limits.memory_group = &group;
  limits.user = user;
  runs.Run(limits);

  runs.ExpectOneProcessorEndsWith(0);
  runs.ExpectAllAsOne();
  EXPECT_EQ(group.OomKills(), 0);
}

#endif  // __SANITIZE_ADDRESS__

}  // namespace
}  // namespace album::test

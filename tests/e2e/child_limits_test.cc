// The limits a test holds a child to reach the child: a file size limit
// stops its writes, an address space limit is the one it sees, and a memory
// group of its own holds an album run, and a child's end tells when the
// OOM killer ended it.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/album_run.h"
#include "tests/support/memory_group.h"
#include "tests/support/test_photos.h"
#include "tests/support/test_support.h"
#include "tests/support/visible_skip.h"

namespace album::test {
namespace {

namespace fs = std::filesystem;

TEST(ChildLimitsTest, AFileSizeLimitStopsTheWritesPastIt) {
  const TempDir dir;
  const std::string file = dir / "written";
  ChildLimits limits;
  limits.file_size = 4096;

  const ChildEnd end =
      RunProgramWithin(kShell, {"-c", "exec head -c 10000 /dev/zero > \"$1\"", "sh", file}, limits);

  EXPECT_EQ(end.signal, SIGXFSZ) << testing::PrintToString(end);
  EXPECT_EQ(fs::file_size(file), 4096u);
}

TEST(ChildLimitsTest, TheChildSeesItsAddressSpaceLimit) {
  ChildLimits limits;
  limits.address_space = 96 * kMiB;

  // The shell reports it in KiB.
  const ChildEnd end = RunProgramWithin(kShell, {"-c", "test \"$(ulimit -v)\" = 98304"}, limits);

  EXPECT_EQ(testing::PrintToString(end), "exit 0");
}

TEST(MemoryGroupTest, HoldsARunAndGoesWithTheObject) {
  const AlbumRun run("stripalbum");
  // A JPEG tagged as turned a quarter, which a run holds whole while it
  // turns it: 36 MB decoded.
  const TestConfig config{
      "Group", "", {{"Turned", TestPhotoPath(photos::kTurned12Mp)}}, DefaultStyle()};
  std::string path;
  {
    const MemoryGroup group(1024 * kMiB);
    if (!group.unavailable().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(group.unavailable());
    path = group.path();
    ChildLimits limits;
    limits.memory_group = &group;

    EXPECT_EQ(testing::PrintToString(run.RunWithin(config, limits)), "exit 0");
    // The turned photo alone takes 36 MB.
    EXPECT_GT(group.PeakBytes(), 36'000'000) << "the run's memory, counted in its group";
    EXPECT_LE(group.PeakBytes(), 1024 * kMiB);
    EXPECT_EQ(group.OomKills(), 0);
  }
  EXPECT_FALSE(FileExists(path));
  EXPECT_EQ(ListFolder(run.AlbumPath("images")), std::vector<std::string>{"0.jpg"});
}

// A child that fills 64 MiB of memory in a group of 16 MiB: dd alone, as
// the shell execs it, so the OOM killer has no other process of the group
// to end. The programs themselves stop short of their group's limit.
TEST(MemoryGroupTest, AChildPastItsLimitEndsByTheOomKiller) {
  const MemoryGroup group(16 * kMiB);
  if (!group.unavailable().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(group.unavailable());
  ChildLimits limits;
  limits.memory_group = &group;

  const ChildEnd end = RunProgramWithin(
      kShell, {"-c", "exec dd if=/dev/zero of=/dev/null bs=64M count=1 2>/dev/null"}, limits);

  EXPECT_EQ(testing::PrintToString(end), "killed by the OOM killer (signal 9)");
  // The kernel counts each kill it makes; how many it made is its own.
  EXPECT_GE(group.OomKills(), 1);
}

}  // namespace
}  // namespace album::test

// Runs into the same album folder take turns, whatever PID namespace each
// runs in: two runs started together leave the album of one laid over the
// album of the other, as if one had run after the other, never a mix.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/album_run.h"
#include "tests/support/machine_rights.h"
#include "tests/support/test_support.h"
#include "tests/support/visible_skip.h"

namespace album::test {
namespace {

using Contents = std::map<std::string, std::string>;

// One of the two runs: its program and its collection, by the widths of
// its photos (4 : 3, in a colour of their own).
struct Side {
  const char* program;
  const char* title;
  int back_color;
  std::vector<int> widths;
};

// Two runs into one folder, started together. Their photos are such that,
// were they not to take turns, the first would write its large main image
// 0.jpg after the second wrote its small one, and the second would write
// its pages and result file after the first: a mix.
struct RacingRuns {
  const char* name;
  Side first;
  Side second;
  bool second_in_own_pid_namespace;

  friend void PrintTo(const RacingRuns& c, std::ostream* out) { *out << c.name; }
};

constexpr int kTrials = 3;

TestConfig WriteCollection(const AlbumRun& run, const Side& side) {
  TestConfig config{side.title,
                    side.title,
                    {},
                    DefaultStyleWith({{"back_color", std::to_string(side.back_color)}})};
  for (std::size_t i = 0; i < side.widths.size(); ++i) {
    const std::string name = side.title + std::to_string(i) + ".jpg";
    if (!FileExists(run.SourcePath(name))) {
      WriteSolidImage(run.SourcePath(name), side.widths[i], side.widths[i] * 3 / 4,
                      side.back_color & 0xFF, 90, 60);
    }
    config.photos.push_back({side.title + std::to_string(i), name});
  }
  return config;
}

// The names in `names`, for a failure message.
std::string Listed(const std::vector<std::string>& names) {
  std::string listed;
  for (const std::string& name : names) listed += " " + name;
  return listed;
}

class ConcurrentRunsTest : public testing::TestWithParam<RacingRuns> {
 protected:
  // The run of `side` into `folder`; its configuration in the shared
  // collection folder.
  AlbumRun RunOf(const Side& side, const std::string& folder) const {
    return AlbumRun(side.program, dir_ / "src/" + side.title + ".xml", folder);
  }

  // The album that `one` then `other`, run one after the other, leave.
  Contents OneAfterTheOther(const Side& one, const Side& other, const std::string& folder) const {
    for (const Side& side : {one, other}) {
      const AlbumRun run = RunOf(side, folder);
      EXPECT_EQ(run.Run(WriteCollection(run, side)), 0);
    }
    return FolderContents(folder);
  }

  TempDir dir_;
};

TEST_P(ConcurrentRunsTest, TwoRunsStartedTogetherLeaveOneAlbumLaidOverTheOther) {
  const RacingRuns& c = GetParam();
  if (c.second_in_own_pid_namespace && !OwnPidNamespaceStart().unavailable.empty()) {
    ALBUM_SKIP_OR_FAIL_UNDER_CI(OwnPidNamespaceStart().unavailable);
  }
  const Contents firstThenSecond = OneAfterTheOther(c.first, c.second, dir_ / "first-second");
  const Contents secondThenFirst = OneAfterTheOther(c.second, c.first, dir_ / "second-first");

  for (int trial = 0; trial < kTrials; ++trial) {
    const std::string folder = dir_ / ("together" + std::to_string(trial));
    const AlbumRun first = RunOf(c.first, folder);
    const AlbumRun second = RunOf(c.second, folder);
    const TestConfig firstConfig = WriteCollection(first, c.first);
    const TestConfig secondConfig = WriteCollection(second, c.second);
    int secondExit = -1;
    std::thread secondRun([&] {
      secondExit = c.second_in_own_pid_namespace ? second.RunInOwnPidNamespace(secondConfig)
                                                 : second.Run(secondConfig);
    });
    const int firstExit = first.Run(firstConfig);
    secondRun.join();

    EXPECT_EQ(firstExit, 0);
    EXPECT_EQ(secondExit, 0);
    const Contents together = FolderContents(folder);
    EXPECT_TRUE(together == firstThenSecond || together == secondThenFirst)
        << "trial " << trial << ": unlike first then second in"
        << Listed(DifferingEntries(firstThenSecond, together)) << "; unlike second then first in"
        << Listed(DifferingEntries(secondThenFirst, together));
  }
}

const RacingRuns kRacingRuns[] = {
    {"text and buttons",
     {"textalbum", "Coast", 0x3080C0, {1600, 240, 240}},
     {"buttonalbum", "Hills", 0x20A040, {240, 240, 240, 2000, 2000}},
     false},
    {"strip and solo",
     {"stripalbum", "Town", 0xC04020, {1600, 240, 240, 240, 240}},
     {"soloalbum", "Lake", 0x602080, {240, 2000, 2000}},
     false},
    // The second starts later, by the making of its namespace.
    {"text and side in another PID namespace",
     {"textalbum", "Shore", 0x2060A0, {2400, 240, 240, 240, 240}},
     {"sidealbum", "Field", 0x808020, {240, 240, 3200}},
     true},
};

INSTANTIATE_TEST_SUITE_P(Pairs, ConcurrentRunsTest, testing::ValuesIn(kRacingRuns), ByCaseName);

}  // namespace
}  // namespace album::test

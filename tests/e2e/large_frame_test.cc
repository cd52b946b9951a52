// A frame wider than the widest tile is drawn for is no frame of a real
// album: its tiles are left out, so that the run ends in seconds with
// bounded memory, where sixteen tiles of 16384 x 16384 took a minute and a
// gigabyte. (That a frame of the widest side still gets its tiles, the
// tiles' unit test shows.)
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <tuple>
#include <vector>

#include "core/border_tiles.h"
#include "tests/support/album_run.h"
#include "tests/support/test_support.h"

namespace album::test {
namespace {

// A hang and memory guard on the run, not a timing: a frame of 11585 took
// 560 MiB, one of 16384 a gigabyte.
constexpr RunLimits kGuard{.time = std::chrono::seconds(120), .resident_bytes = 400L << 20};

class LargeFrameTest : public testing::TestWithParam<std::tuple<int, std::string>> {};

TEST_P(LargeFrameTest, LeavesTheTilesOutAndEndsSoon) {
  const auto& [side, program] = GetParam();
  const AlbumRun run(program);
  run.AddSource("a.png", 40, 30);
  const TestConfig config{.title = "Trip",
                          .desc = "",
                          .photos = {{"P", "a.png"}},
                          .style = DefaultStyleWith(
                              {{"thumb_style", "1"}, {"thumb_border_size", std::to_string(side)}})};

  const RunReport report = run.RunWatched(config, kGuard);

  EXPECT_FALSE(report.killed) << "ran past the guard: " << (report.peak_resident_bytes >> 20)
                              << " MiB";
  EXPECT_EQ(report.exit_code, 0);
  EXPECT_EQ(ListFolder(run.AlbumPath("border")), std::vector<std::string>{});
  EXPECT_TRUE(FileExists(run.AlbumPath("images/0.jpg")));
  EXPECT_TRUE(FileExists(run.ResultPath()));
}

INSTANTIATE_TEST_SUITE_P(Sides, LargeFrameTest,
                         testing::Values(std::tuple{kMaxTileSide + 1, "stripalbum"},
                                         std::tuple{11585, "buttonalbum"},
                                         std::tuple{16384, "soloalbum"}),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + "_" +
                                  std::get<1>(info.param);
                         });

}  // namespace
}  // namespace album::test

// Renders within an address-space limit and within a memory control group:
// a photo renders only where the limits can hold all its render may take,
// so at every limit a run on every processor ends as the same run on one
// processor does and writes the same files; exit code 0 means the album a
// run without limits writes, byte for byte, never a picture cut short; and
// a photo that cannot fit even alone is left out, whole, and ends the run
// with exit code 4, with no signal, no hang and no kill by the kernel, the
// configuration deleted and nothing left behind. Two runs that share a
// memory group take turns rather than both take its room.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/album_run.h"
#include "tests/support/limited_runs.h"
#include "tests/support/memory_group.h"
#include "tests/support/test_photos.h"
#include "tests/support/test_support.h"
#include "tests/support/visible_skip.h"

namespace album::test {
namespace {

// The sanitizers reserve terabytes of address space and double what a
// program holds in memory: the limits below are the release build's.
#ifndef __SANITIZE_ADDRESS__

constexpr long kMegabyte = 1000 * 1000;
constexpr int kAlbumNotWritten = 4;

// The photos of a case, from the set the build makes.
using PhotoSet = std::vector<TestPhoto> (*)();

// Camera photos of every kind: turned and upside down, small and 3 MP,
// progressive, corrupted and cut short at 12 MP, a TIFF with alpha, and a
// HEIF whose decoder starts threads of its own (which waited for ever where
// one could not start).
std::vector<TestPhoto> CameraPhotos() {
  return TestPhotos({photos::Oriented(6), photos::Oriented(3), photos::kTiny, photos::kSmall,
                     photos::kStrip, photos::kCorrupted12Mp, photos::kTruncated12Mp,
                     photos::kProgressive12Mp, photos::kCamera3Mp, photos::kTiffWithAlpha,
                     photos::kSmallHeic});
}

// A 12 MP camera photo tagged as turned a quarter, which its render holds
// whole while it turns it (36 MB), and a small picture: short of memory,
// the turn's buffers came back refused and left a smeared picture, or the
// library aborted.
std::vector<TestPhoto> TurnedPhoto() {
  return TestPhotos({photos::kTurned12Mp, photos::kSmall});
}

// A phone's HEIC (a grid of tiles decoded on threads of their own), an
// AVIF from a camera (whose decoder starts a thread for each processor), a
// small HEIC and a small picture: short of a thread or of memory, the HEVC
// decoder waited for ever, and every processor left the AVIF photo out
// where one wrote it.
std::vector<TestPhoto> HeifPhotos() {
  return TestPhotos({photos::kPhoneHeic, photos::kSmallHeic, photos::kCameraAvif, photos::kSmall});
}

// The phone's HEIC four times: 4 x 12 MP decoded whole.
std::vector<TestPhoto> FourHeicPhotos() {
  return TestPhotos(std::vector<std::string>(4, photos::kPhoneHeic));
}

// A program's album of a photo set under a limit, and how its runs end.
struct RenderLimitCase {
  const char* name;
  const char* program;
  PhotoSet photos;
  long limit;
  int exit_code;
};

void PrintTo(const RenderLimitCase& c, std::ostream* out) {
  *out << c.name;
}

// The album of `c`'s photos made without limits, then under `limits` on one
// processor and on all, and what the runs must show at any limit.
void RunAndExpect(const RenderLimitCase& c, ChildLimits limits) {
  const TempDir sources;
  const TestConfig config = FramedCollection(c.photos());
  const AlbumRun whole(c.program);
  ASSERT_EQ(testing::PrintToString(whole.RunWithin(config, {})), "exit 0");
  LimitedRuns runs(c.program, sources.path(), config);

  runs.Run(limits);

  runs.ExpectOneProcessorEndsWith(c.exit_code);
  runs.ExpectSameEndAndFiles();
  runs.ExpectExitCodeZeroOnlyForTheWholeAlbum(whole);
  runs.ExpectEveryImageAsIn(whole);
  runs.ExpectNothingLeftBehind();
}

class AddressSpaceLimitTest : public testing::TestWithParam<RenderLimitCase> {};

TEST_P(AddressSpaceLimitTest, EveryProcessorEndsAsOneDoesAndExitCodeZeroMeansTheWholeAlbum) {
  ChildLimits limits;
  limits.address_space = GetParam().limit;
  RunAndExpect(GetParam(), limits);
}

// The libraries alone map about 150 MB. Where a case expects the album, the
// limit leaves tens of MB more than the renders' bounds need; where it
// expects exit code 4, tens of MB less than its largest photo's. The
// renders' bounds: about 225 MB for the corrupted 12 MP JPEG, 285 MB for the
// progressive one, 250 MB for the turned one, 325 MB for the AVIF and 345 MB
// for the phone's HEIC, whose threads take 2 MiB stacks each under the
// limit, not the default 8 MiB.
const RenderLimitCase kAddressSpaceCases[] = {
    {"camera photos in 150 MB", "buttonalbum", CameraPhotos, 150 * kMegabyte, kAlbumNotWritten},
    {"camera photos in 240 MB", "buttonalbum", CameraPhotos, 240 * kMegabyte, kAlbumNotWritten},
    {"camera photos in 340 MB", "buttonalbum", CameraPhotos, 340 * kMegabyte, 0},
    {"camera photos in 440 MB", "buttonalbum", CameraPhotos, 440 * kMegabyte, 0},
    {"turned photo in 200 MB", "stripalbum", TurnedPhoto, 200 * kMegabyte, kAlbumNotWritten},
    {"turned photo in 220 MB", "stripalbum", TurnedPhoto, 220 * kMegabyte, kAlbumNotWritten},
    {"turned photo in 320 MB", "stripalbum", TurnedPhoto, 320 * kMegabyte, 0},
    {"HEIF photos in 210 MB", "stripalbum", HeifPhotos, 210 * kMegabyte, kAlbumNotWritten},
    {"HEIF photos in 290 MB", "stripalbum", HeifPhotos, 290 * kMegabyte, kAlbumNotWritten},
    {"HEIF photos in 400 MB", "stripalbum", HeifPhotos, 400 * kMegabyte, 0},
};

INSTANTIATE_TEST_SUITE_P(Limited, AddressSpaceLimitTest, testing::ValuesIn(kAddressSpaceCases),
                         ByCaseName);

class MemoryGroupLimitTest : public testing::TestWithParam<RenderLimitCase> {};

TEST_P(MemoryGroupLimitTest, EveryProcessorEndsAsOneDoesAndNoneIsKilled) {
  const MemoryGroup group(GetParam().limit);
  if (!group.unavailable().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(group.unavailable());
  ChildLimits limits;
  limits.memory_group = &group;
  RunAndExpect(GetParam(), limits);
  EXPECT_EQ(group.OomKills(), 0);
}

std::vector<TestPhoto> EightCameraPhotos() {
  return TestPhotos(std::vector<std::string>(8, photos::kCamera12Mp));
}

// A run on one processor holds about 40 MiB for the camera photos, 80 MiB
// for the phone's HEIC and 55 MiB for the AVIF, and the renders' bounds are
// about 75 MiB for the turned photo and 145 MiB for the HEIC: 64 MiB killed
// every processor taking the camera photos side by side, and the kernel
// killed a run at the second HEIC in groups too small for one.
const RenderLimitCase kMemoryGroupCases[] = {
    {"camera photos in 64 MiB", "stripalbum", EightCameraPhotos, 64 * kMiB, 0},
    {"HEIC photos in 48 MiB", "stripalbum", FourHeicPhotos, 48 * kMiB, kAlbumNotWritten},
    {"HEIC photos in 96 MiB", "stripalbum", FourHeicPhotos, 96 * kMiB, kAlbumNotWritten},
    {"HEIC photos in 200 MiB", "stripalbum", FourHeicPhotos, 200 * kMiB, 0},
    {"turned photo in 40 MiB", "soloalbum", TurnedPhoto, 40 * kMiB, kAlbumNotWritten},
    {"turned photo in 112 MiB", "soloalbum", TurnedPhoto, 112 * kMiB, 0},
    {"HEIF photos in 96 MiB", "stripalbum", HeifPhotos, 96 * kMiB, kAlbumNotWritten},
    {"HEIF photos in 192 MiB", "stripalbum", HeifPhotos, 192 * kMiB, 0},
};

INSTANTIATE_TEST_SUITE_P(Limited, MemoryGroupLimitTest, testing::ValuesIn(kMemoryGroupCases),
                         ByCaseName);

// Two runs of the HEIF photos started together in one group that holds one
// of them at a time, not both: each run alone fits it. Each run's renders
// take turns with the other's, so neither is killed, and each writes the
// album it writes alone.
TEST(SharedMemoryGroupTest, TwoRunsInOneGroupTakeTurnsAndBothWriteTheirAlbums) {
  const TestConfig config = FramedCollection(HeifPhotos());
  const AlbumRun whole("stripalbum");
  ASSERT_EQ(testing::PrintToString(whole.RunWithin(config, {})), "exit 0");
  const MemoryGroup group(192 * kMiB);
  if (!group.unavailable().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(group.unavailable());
  const AlbumRun first("stripalbum");
  const AlbumRun second("sidealbum");
  const AlbumRun secondWhole("sidealbum");
  ASSERT_EQ(testing::PrintToString(secondWhole.RunWithin(config, {})), "exit 0");
  ChildLimits limits;
  limits.memory_group = &group;

  ChildEnd firstEnd;
  ChildEnd secondEnd;
  {
    std::jthread together([&] { secondEnd = second.RunWithin(config, limits); });
    firstEnd = first.RunWithin(config, limits);
  }

  EXPECT_EQ(testing::PrintToString(firstEnd), "exit 0");
  EXPECT_EQ(testing::PrintToString(secondEnd), "exit 0");
  EXPECT_EQ(group.OomKills(), 0);
  ExpectSameFolders(whole.AlbumPath(""), first.AlbumPath(""));
  ExpectSameFolders(secondWhole.AlbumPath(""), second.AlbumPath(""));
}

#endif  // __SANITIZE_ADDRESS__

}  // namespace
}  // namespace album::test

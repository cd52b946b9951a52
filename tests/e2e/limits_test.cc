// The photo pass within the limits a process is given: under a thread limit
// for its user, a descriptor limit, an address-space limit, a memory control
// group and a file size limit, a run on every processor ends as the same run
// on one processor does and writes the same files, byte for byte; it never
// dies by a signal or hangs where one processor gets through, and exit code
// 0 always means the whole album. A run that cannot make its album for want
// of threads or memory, even one photo at a time, or whose files pass the
// file size limit, says so with exit code 4.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/album_run.h"
#include "tests/support/limited_runs.h"
#include "tests/support/machine_rights.h"
#include "tests/support/memory_group.h"
#include "tests/support/test_photos.h"
#include "tests/support/test_support.h"
#include "tests/support/visible_skip.h"

namespace album::test {
namespace {

constexpr const char* kProgram = "stripalbum";
constexpr int kAlbumNotWritten = 4;

// Photos whose decoders start threads of their own, copied into `folder`
// (the build folder may lie where the run's user cannot reach it, in a
// clone under /root): the phone's HEIC twice, a grid of tiles that libheif
// decodes on several threads (two side by side on every processor), and a
// small HEIC.
std::vector<TestPhoto> CopyHeifPhotos(const std::string& folder) {
  return CopyTestPhotos({photos::kPhoneHeic, photos::kPhoneHeic, photos::kSmallHeic}, folder);
}

class ThreadLimitTest : public testing::TestWithParam<LimitCase> {};

// A user of its own, as no root process is held to a thread limit.
TEST_P(ThreadLimitTest, EveryProcessorEndsAsOneDoesForAnUnprivilegedUser) {
  if (!WhyNoOtherUser().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(WhyNoOtherUser());
  const TempDir sources;
  std::vector<TestPhoto> photos = WriteGeneratedPhotos(sources.path(), 320, 240, 2);
  const std::vector<TestPhoto> heif = CopyHeifPhotos(sources.path());
  photos.insert(photos.begin() + 1, heif.begin(), heif.end());
  LimitedRuns runs(kProgram, sources.path(), FramedCollection(photos));
  const unsigned user = UnusedUserId();
  const std::string unreachable = runs.WhyUserCannotWorkHere(user);
  if (!unreachable.empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(unreachable);

  ChildLimits limits;
  limits.threads = GetParam().limit;
  limits.user = user;
  runs.Run(limits);

  runs.ExpectOneProcessorEndsWith(GetParam().exit_code);
  runs.ExpectAllAsOne();
}

// 2: the main thread and one more, too few for any photo. 16: one processor
// just gets through (its HEIC render takes 13 or 14 threads). Up to 32,
// renders side by side would take more threads than the user may have; 48
// is enough for them.
const LimitCase kThreadLimits[] = {
    {"2 threads", 2, kAlbumNotWritten},
    {"16 threads", 16, 0},
    {"24 threads", 24, 0},
    {"32 threads", 32, 0},
    {"48 threads", 48, 0},
};

INSTANTIATE_TEST_SUITE_P(Limited, ThreadLimitTest, testing::ValuesIn(kThreadLimits), ByCaseName);

// Not in the sanitized build: UBSan checks a vtable through a pipe of its
// own, so an instrumented program out of descriptors fails that check and
// ends with exit code 1.
#ifndef __SANITIZE_ADDRESS__

// Forty-two small photos, so that several renders are under way at once,
// each with its source and its files open.
class DescriptorLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(DescriptorLimitTest, EveryProcessorWritesWhatOneDoes) {
  const TempDir sources;
  LimitedRuns runs(kProgram, sources.path(),
                   FramedCollection(WriteGeneratedPhotos(sources.path(), 640, 480, 7)));

  ChildLimits limits;
  limits.descriptors = GetParam().limit;
  runs.Run(limits);

  runs.ExpectOneProcessorEndsWith(GetParam().exit_code);
  runs.ExpectAllAsOne();
}

const LimitCase kDescriptorLimits[] = {
    {"12 descriptors", 12, 0},
    {"16 descriptors", 16, 0},
    {"24 descriptors", 24, 0},
};

INSTANTIATE_TEST_SUITE_P(Limited, DescriptorLimitTest, testing::ValuesIn(kDescriptorLimits),
                         ByCaseName);

#endif  // __SANITIZE_ADDRESS__

// A file size limit refuses the writes past it as a full disk refuses
// them: no signal ends the run, which writes every file under the limit,
// deletes its configuration and leaves no temporary file behind.
class FileSizeLimitTest : public testing::TestWithParam<std::string> {};

TEST_P(FileSizeLimitTest, RefusesTheFilesPastItAsAFullDiskDoes) {
  constexpr long kLimit = 100000;
  const TempDir sources;
  WritePatternImage(sources / "large.jpg", 1600, 1200);
  WritePatternImage(sources / "small.png", 160, 120);
  LimitedRuns runs(
      GetParam(), sources.path(),
      FramedCollection({{"Large", "large.jpg"}, {"Small", "small.png"}, {"Again", "large.jpg"}}));

  ChildLimits limits;
  limits.file_size = kLimit;
  runs.Run(limits);

  runs.ExpectOneProcessorEndsWith(kAlbumNotWritten);
  runs.ExpectSameEndAndFiles();
  runs.ExpectNothingLeftBehind();
  for (const AlbumRun* run : {&runs.one(), &runs.all()}) {
    EXPECT_FALSE(FileExists(run->AlbumPath("images/0.jpg")));
    EXPECT_TRUE(FileExists(run->AlbumPath("images/1.jpg"))) << "a main image under the limit";
    EXPECT_TRUE(FileExists(run->AlbumPath("thumbs/1.jpg")));
    EXPECT_TRUE(FileExists(run->ResultPath()));
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, FileSizeLimitTest,
                         testing::Values("stripalbum", "buttonalbum", "soloalbum"), ByValue);

// A HEIF picture wider than its decoder takes (16,384 pixels) is a photo
// the decoder refuses by a rule of its own, whatever words it says that
// in: left out, on every processor as on one, with exit code 0.
TEST(DecoderRefusalTest, APictureTheDecoderWillNotTakeIsLeftOut) {
  const TempDir sources;
  // The picture's stated size, in its image spatial extents property.
  std::string wide = ReadFile(TestPhotoPath(photos::kSmallHeic));
  const std::size_t extents = wide.find("ispe");
  ASSERT_NE(extents, std::string::npos);
  const std::string width = {'\0', '\0', '\x9c', '\x40'};  // 40000, big-endian
  wide.replace(extents + 8, width.size(), width);
  WriteFile(sources / "panorama.heif", wide);
  WritePatternImage(sources / "small.png", 160, 120);
  LimitedRuns runs("stripalbum", sources.path(),
                   FramedCollection({{"Panorama", "panorama.heif"}, {"Small", "small.png"}}));

  runs.Run({});

  runs.ExpectOneProcessorEndsWith(0);
  runs.ExpectSameEndAndFiles();
  EXPECT_FALSE(FileExists(runs.one().AlbumPath("images/0.jpg")));
  EXPECT_FALSE(FileExists(runs.one().AlbumPath("thumbs/0.jpg")));
  EXPECT_TRUE(FileExists(runs.one().AlbumPath("images/1.jpg")));
}

}  // namespace
}  // namespace album::test

// The photo pass within the limits a process is given: under a thread limit
// for its user, a descriptor limit, an address-space limit, a memory control
// group and a file size limit, a run on every processor ends as the same run
// on one processor does and writes the same files, byte for byte; it never
// dies by a signal or hangs where one processor gets through, and exit code
// 0 always means the whole album. A run that cannot make its album for want
// of threads or memory, even one photo at a time, or whose files pass the
// file size limit, says so with exit code 4.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/album_run.h"
#include "tests/support/machine_rights.h"
#include "tests/support/memory_group.h"
#include "tests/support/test_support.h"
#include "tests/support/visible_skip.h"

namespace album::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "stripalbum";
constexpr int kAlbumNotWritten = 4;

// A style with thumbnails and framed images: every render writes two files.
TestConfig Collection(std::vector<TestPhoto> photos) {
  return {"Limits", "Within", std::move(photos),
          DefaultStyleWith({{"thumb_style", "9"}, {"thumb_border_size", "2"}})};
}

// The same album written twice under the same limits, on one processor and
// on all, each from its own copy of the sources, in folders any user may
// work in.
class LimitedRuns {
 public:
  LimitedRuns(const std::string& program, const std::string& sources, TestConfig config)
      : one_(program), all_(program), config_(std::move(config)) {
    for (const AlbumRun* run : {&one_, &all_}) {
      fs::copy(sources, run->ImagesFolder(), fs::copy_options::recursive);
      run->OpenToEveryUser();
    }
  }
  // Every photo of `photos` can be read.
  LimitedRuns(const std::string& sources, std::vector<TestPhoto> photos)
      : LimitedRuns(kProgram, sources, Collection(std::move(photos))) {}

  // Why `user` cannot work in the runs' folders; empty when it can. The
  // program's copy for that user lies beside them (RunProgramWithin).
  std::string WhyUserCannotWorkHere(unsigned user) const {
    std::vector<std::string> folders = one_.FoldersOfTheRun();
    const std::vector<std::string> all = all_.FoldersOfTheRun();
    folders.insert(folders.end(), all.begin(), all.end());
    return WhyUserCannotReach(user, folders);
  }

  void Run(ChildLimits limits) {
    limits.one_processor = true;
    oneEnd_ = one_.RunWithin(config_, limits);
    limits.one_processor = false;
    allEnd_ = all_.RunWithin(config_, limits);
  }

  const AlbumRun& one() const { return one_; }
  const AlbumRun& all() const { return all_; }

  void ExpectOneProcessorEndsWith(int exitCode) const {
    EXPECT_EQ(testing::PrintToString(oneEnd_), "exit " + std::to_string(exitCode))
        << "on one processor";
  }

  // Where one processor gets through, every processor ends as it does;
  // where it writes the album, whole, every processor writes the same album.
  void ExpectAllAsOne() const {
    if (!oneEnd_.Exited()) return;
    EXPECT_EQ(testing::PrintToString(allEnd_), testing::PrintToString(oneEnd_))
        << "on every processor, against on one";
    if (oneEnd_.exit_code != 0) return;
    ExpectWholeAlbum(one_);
    if (allEnd_.Exited() && allEnd_.exit_code == 0) {
      ExpectSameFolders(one_.AlbumPath(""), all_.AlbumPath(""));
    }
  }

  // Both runs exit, neither killed nor hung, with the same exit code, and
  // write the same files, whole album or not.
  void ExpectSameEndAndFiles() const {
    EXPECT_TRUE(oneEnd_.Exited()) << "on one processor: " << testing::PrintToString(oneEnd_);
    EXPECT_EQ(testing::PrintToString(allEnd_), testing::PrintToString(oneEnd_))
        << "on every processor, against on one";
    ExpectSameFolders(one_.AlbumPath(""), all_.AlbumPath(""));
  }

  // A run that ends with exit code 0 wrote `whole` (the album a run without
  // limits writes), however many of its photos are unreadable.
  void ExpectExitCodeZeroOnlyForTheWholeAlbum(const AlbumRun& whole) const {
    for (const auto& [run, end] : {std::pair{&one_, &oneEnd_}, std::pair{&all_, &allEnd_}}) {
      if (end->Exited() && end->exit_code == 0) {
        ExpectSameFolders(whole.AlbumPath(""), run->AlbumPath(""));
      }
    }
  }

 private:
  // Exit code 0 says so: every photo has its main image and thumbnail.
  void ExpectWholeAlbum(const AlbumRun& run) const {
    const int count = static_cast<int>(config_.photos.size());
    EXPECT_EQ(ListFolder(run.AlbumPath("images")), Numbered(count, ".jpg")) << "main images";
    EXPECT_EQ(ListFolder(run.AlbumPath("thumbs")), Numbered(count, ".jpg")) << "thumbnails";
  }

  AlbumRun one_;
  AlbumRun all_;
  TestConfig config_;
  ChildEnd oneEnd_;
  ChildEnd allEnd_;
};

// A limit, and how a run ends under it, on one processor as on all: exit
// code 0 where the album fits, 4 where it cannot be written.
struct LimitCase {
  const char* name;
  long limit;
  int exit_code;
};

void PrintTo(const LimitCase& c, std::ostream* out) {
  *out << c.name;
}

// Photos whose decoders start threads of their own, copied into `folder`
// (the corpus may lie where the run's user cannot reach it, beside a clone
// under /root): the corpus HEIC twice, a grid of tiles that libheif decodes
// on several threads (two side by side on every processor), and its HEIF;
// those the corpus holds.
std::vector<TestPhoto> WriteCorpusHeifPhotos(const std::string& folder) {
  std::vector<TestPhoto> photos;
  for (const char* name : {"IMG_5195.HEIC", "IMG_5195.HEIC", "samplefilehub.heif"}) {
    const std::string path = CorpusPhoto(name);
    if (path.empty()) continue;
    fs::copy_file(path, folder + "/" + name, fs::copy_options::skip_existing);
    photos.push_back({name, name});
  }
  return photos;
}

class ThreadLimitTest : public testing::TestWithParam<LimitCase> {};

// A user of its own, as no root process is held to a thread limit.
TEST_P(ThreadLimitTest, EveryProcessorEndsAsOneDoesForAnUnprivilegedUser) {
  if (!WhyNoOtherUser().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(WhyNoOtherUser());
  const TempDir sources;
  std::vector<TestPhoto> photos = WriteGeneratedPhotos(sources.path(), 320, 240, 2);
  const std::vector<TestPhoto> heif = WriteCorpusHeifPhotos(sources.path());
  photos.insert(photos.begin() + 1, heif.begin(), heif.end());
  LimitedRuns runs(sources.path(), photos);
  const unsigned user = UnusedUserId();
  const std::string unreachable = runs.WhyUserCannotWorkHere(user);
  if (!unreachable.empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(unreachable);

  ChildLimits limits;
  limits.threads = GetParam().limit;
  limits.user = user;
  runs.Run(limits);

  runs.ExpectOneProcessorEndsWith(GetParam().exit_code);
  runs.ExpectAllAsOne();
  if (heif.empty()) {
    ALBUM_SKIP_OR_FAIL_UNDER_CI(std::string("HEIC part left out: no photo corpus at ") +
                                ALBUM_CORPUS_DIR);
  }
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
  LimitedRuns runs(sources.path(), WriteGeneratedPhotos(sources.path(), 640, 480, 7));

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

// The names of the temporary files under `folder`, at any depth.
std::vector<std::string> TemporaryFilesUnder(const std::string& folder) {
  std::vector<std::string> temporary;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp") != std::string::npos) temporary.push_back(name);
  }
  return temporary;
}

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
      Collection({{"Large", "large.jpg"}, {"Small", "small.png"}, {"Again", "large.jpg"}}));

  ChildLimits limits;
  limits.file_size = kLimit;
  runs.Run(limits);

  runs.ExpectOneProcessorEndsWith(kAlbumNotWritten);
  runs.ExpectSameEndAndFiles();
  for (const AlbumRun* run : {&runs.one(), &runs.all()}) {
    EXPECT_FALSE(FileExists(run->ConfigPath())) << "the configuration was kept";
    EXPECT_EQ(TemporaryFilesUnder(run->AlbumPath("")), std::vector<std::string>{});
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
  const std::string original = CorpusPhoto("samplefilehub.heif");
  if (original.empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI("no photo corpus");
  const TempDir sources;
  // The picture's stated size, in its image spatial extents property.
  std::string wide = ReadFile(original);
  const std::size_t extents = wide.find("ispe");
  ASSERT_NE(extents, std::string::npos);
  const std::string width = {'\0', '\0', '\x9c', '\x40'};  // 40000, big-endian
  wide.replace(extents + 8, width.size(), width);
  WriteFile(sources / "panorama.heif", wide);
  WritePatternImage(sources / "small.png", 160, 120);
  LimitedRuns runs("stripalbum", sources.path(),
                   Collection({{"Panorama", "panorama.heif"}, {"Small", "small.png"}}));

  runs.Run({});

  runs.ExpectOneProcessorEndsWith(0);
  runs.ExpectSameEndAndFiles();
  EXPECT_FALSE(FileExists(runs.one().AlbumPath("images/0.jpg")));
  EXPECT_FALSE(FileExists(runs.one().AlbumPath("thumbs/0.jpg")));
  EXPECT_TRUE(FileExists(runs.one().AlbumPath("images/1.jpg")));
}

// The sanitizers reserve terabytes of address space and double what a
// program holds in memory: the limits below are the release build's.
#ifndef __SANITIZE_ADDRESS__

// Photos of the shared corpus by name, all or none: a run of a collection
// with a part missing would compare nothing the test means.
std::vector<TestPhoto> CorpusCollection(const std::vector<std::string>& names) {
  std::vector<TestPhoto> photos;
  for (const std::string& name : names) {
    const std::string path = CorpusPhoto(name);
    if (path.empty()) return {};
    photos.push_back({name, path});
  }
  return photos;
}

// A limit of address space, in bytes.
struct AddressSpaceCase {
  const char* name;
  long bytes;
};

void PrintTo(const AddressSpaceCase& c, std::ostream* out) {
  *out << c.name;
}

class AddressSpaceLimitTest : public testing::TestWithParam<AddressSpaceCase> {};

// Camera photos of every kind, a corrupted JPEG among them, a TIFF, and a
// HEIF whose decoder starts threads of its own (which waited for ever where
// one could not start). The libraries alone map about 150 MB.
TEST_P(AddressSpaceLimitTest, EveryProcessorEndsAsOneDoesAndExitCodeZeroMeansTheWholeAlbum) {
  const std::vector<TestPhoto> photos = CorpusCollection(
      {"landscape_6.jpg", "portrait_3.jpg", "Canon_40D.jpg", "DSCN0010.jpg", "image00971.jpg",
       "corrupted.jpg", "Reconyx_HC500_Hyperfire.jpg", "BSG1.tiff", "samplefilehub.heif"});
  if (photos.empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI("no photo corpus");
  const TempDir sources;
  const TestConfig config = Collection(photos);
  const AlbumRun whole("buttonalbum");
  ASSERT_EQ(testing::PrintToString(whole.RunWithin(config, {})), "exit 0");
  LimitedRuns runs("buttonalbum", sources.path(), config);

  ChildLimits limits;
  limits.address_space = GetParam().bytes;
  runs.Run(limits);

  runs.ExpectSameEndAndFiles();
  runs.ExpectExitCodeZeroOnlyForTheWholeAlbum(whole);
}

constexpr long kMegabyte = 1000 * 1000;

// 150 MB: hardly more than the libraries; it aborted in the image library.
// 200 MB: room for some photos. 250 and 300 MB: one processor writes the
// whole album; every processor left photos out with exit code 0, and hung
// in the HEIF decoder at 300 MB.
const AddressSpaceCase kAddressSpaceLimits[] = {
    {"150 MB", 150 * kMegabyte}, {"200 MB", 200 * kMegabyte}, {"250 MB", 250 * kMegabyte},
    {"300 MB", 300 * kMegabyte}, {"400 MB", 400 * kMegabyte},
};

INSTANTIATE_TEST_SUITE_P(Limited, AddressSpaceLimitTest, testing::ValuesIn(kAddressSpaceLimits),
                         ByCaseName);

// Eight 12 MP photos in a memory control group of 64 MiB, where a run on one
// processor peaks at about 42 MiB: the kernel killed a run on every
// processor that took them side by side.
TEST(MemoryGroupLimitTest, EveryProcessorWritesWhatOneDoesWithinTheGroup) {
  const std::vector<TestPhoto> photos =
      CorpusCollection(std::vector<std::string>(8, "42_IndexError.jpg"));
  if (photos.empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI("no photo corpus");
  constexpr long kGroupBytes = 64L << 20;
  const MemoryGroup group(kGroupBytes);
  if (!group.unavailable().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(group.unavailable());
  const TempDir sources;
  LimitedRuns runs("stripalbum", sources.path(), Collection(photos));

  ChildLimits limits;
  limits.memory_group = &group;
  runs.Run(limits);

  runs.ExpectOneProcessorEndsWith(0);
  runs.ExpectSameEndAndFiles();
  EXPECT_EQ(group.OomKills(), 0);
}

#endif  // __SANITIZE_ADDRESS__

}  // namespace
}  // namespace album::test

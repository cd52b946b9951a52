// The photo pass within the limits a process is given: under a thread limit
// for its user and under a descriptor limit, a run on every processor ends
// as the same run on one processor does and writes the same files, byte for
// byte; it never dies by a signal or hangs where one processor gets through.
// A run that cannot make its album for want of threads, even one photo at a
// time, says so with exit code 4.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/album_run.h"
#include "tests/support/machine_rights.h"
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

// Generated photos in `folder`, `copies` times over, of about `width` x
// `height`: JPEG, PNG with alpha, GIF, WebP, TIFF and a JPEG turned by its
// EXIF orientation, which is decoded whole.
std::vector<TestPhoto> WriteGeneratedPhotos(const std::string& folder, int width, int height,
                                            int copies) {
  fs::create_directories(folder);
  const auto at = [&](const std::string& name) { return folder + "/" + name; };
  WritePatternImage(at("plain.jpg"), width, height);
  WriteHalfTransparentPng(at("half.png"), width, height, 200, 40, 40);
  WritePatternImage(at("small.gif"), width / 4, height / 4);
  WritePatternImage(at("web.webp"), width, height);
  WritePatternImage(at("scan.tif"), width / 2, height / 2);
  WritePatternImage(at("stored.jpg"), height, width);
  WriteWithOrientation(at("stored.jpg"), at("turned.jpg"), 6);
  std::vector<TestPhoto> photos;
  for (int copy = 0; copy < copies; ++copy) {
    for (const char* name :
         {"plain.jpg", "half.png", "small.gif", "web.webp", "scan.tif", "turned.jpg"}) {
      photos.push_back({"Photo " + std::to_string(photos.size()), name});
    }
  }
  return photos;
}

// The same album written twice under the same limits, on one processor and
// on all, each from its own copy of the sources, in folders any user may
// work in. Every photo of its collection can be read.
class LimitedRuns {
 public:
  LimitedRuns(const std::string& sources, std::vector<TestPhoto> photos)
      : one_(kProgram), all_(kProgram), config_(Collection(std::move(photos))) {
    for (const AlbumRun* run : {&one_, &all_}) {
      fs::copy(sources, run->ImagesFolder(), fs::copy_options::recursive);
      run->OpenToEveryUser();
    }
  }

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

}  // namespace
}  // namespace album::test

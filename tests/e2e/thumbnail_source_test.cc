// buttonalbum and textalbum scale a photo's thumbnail from the main image
// that the run itself writes, never from another file. Where the main image
// is not written (the system refused it, or its source cannot be read), an
// earlier album's images/N.jpg stays, and the photo gets no thumbnail: its
// thumbs/N.jpg is not rewritten from that file, and its pages are those of
// a photo without one, as in a fresh folder. A main image that another
// process replaces before its thumbnail is read back gives none either.
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/paused_run.h"
#include "tests/support/album_run.h"
#include "tests/support/machine_rights.h"
#include "tests/support/test_support.h"
#include "tests/support/tmpfs_mount.h"
#include "tests/support/visible_skip.h"

namespace album::test {
namespace {

namespace fs = std::filesystem;

constexpr int kPhotos = 3;

// An earlier album of one picture size, made again of photos of another
// size: its thumbnails (box 80 x 60, fit) are 80 x 60, the later ones
// 80 x 50, and the later main images are larger than any limit below,
// their thumbnails and pages far smaller.
constexpr int kEarlierWidth = 1200;
constexpr int kEarlierHeight = 900;
constexpr int kLaterWidth = 2400;
constexpr int kLaterHeight = 1500;
constexpr long kLaterMainImageAtLeast = 400'000;

TestConfig Collection(const std::string& prefix) {
  TestConfig config{"Twice", "Made again", {}, DefaultStyleWith({{"table_rows", "1"}})};
  for (int i = 0; i < kPhotos; ++i) {
    config.photos.push_back({prefix + std::to_string(i), prefix + std::to_string(i) + ".jpg"});
  }
  return config;
}

// Where the later album goes: over the earlier one, and into a fresh
// folder under the same refusal; the sources and the configuration beside.
class TwoFolders {
 public:
  TwoFolders(const std::string& program, const std::string& over, const std::string& fresh)
      : over_(program, dir_ / "src/config.xml", over),
        fresh_(program, dir_ / "src/config.xml", fresh) {
    for (int i = 0; i < kPhotos; ++i) {
      const std::string n = std::to_string(i);
      WritePatternImage(over_.SourcePath("earlier" + n + ".jpg"), kEarlierWidth, kEarlierHeight);
      WritePatternImage(over_.SourcePath("later" + n + ".jpg"), kLaterWidth, kLaterHeight);
    }
  }

  const AlbumRun& over() const { return over_; }
  const AlbumRun& fresh() const { return fresh_; }

 private:
  TempDir dir_;
  AlbumRun over_;
  AlbumRun fresh_;
};

// How the later album's main images are kept from being written, and how
// its runs then end.
struct Refusal {
  const char* name;
  // Runs under which the main images are refused.
  ChildLimits limits;
  // Where the album folders are, when on a file system of their own.
  bool on_small_disk = false;
  // Sets the folders up once the earlier album is made; why not, when it
  // cannot be done here.
  std::function<std::string(const TwoFolders&)> prepare;
  int exit_code;
};

void PrintTo(const Refusal& c, std::ostream* out) {
  *out << c.name;
}

// Leaves `free` bytes of the file system under `folder` unused.
void LeaveFree(const std::string& folder, long free) {
  struct statvfs disk {};
  ASSERT_EQ(statvfs(folder.c_str(), &disk), 0);
  const long available = static_cast<long>(disk.f_bavail * disk.f_frsize);
  ASSERT_GT(available, free);
  WriteFile(folder + "/filler", std::string(static_cast<std::size_t>(available - free), 'f'));
}

// Lets `user` work in both album folders but the images folders, which
// stay root's and closed to writing.
std::string ImagesFolderClosedTo(unsigned user, const TwoFolders& folders) {
  for (const AlbumRun* run : {&folders.over(), &folders.fresh()}) {
    fs::permissions(fs::path(AlbumFolder(*run)).parent_path(), kOpenToEveryUser);
    fs::permissions(fs::path(run->CollectionFolder()).parent_path(), kOpenToEveryUser);
    run->OpenToEveryUser();
    fs::create_directories(run->AlbumPath("images"));
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(run->AlbumPath(""))) {
      if (lchown(entry.path().c_str(), user, user) != 0) return Refused("lchown", errno);
    }
    if (chown(run->AlbumPath("").c_str(), user, user) != 0) return Refused("chown", errno);
    if (chown(run->CollectionFolder().c_str(), user, user) != 0) return Refused("chown", errno);
    if (chown(run->AlbumPath("images").c_str(), 0, 0) != 0) return Refused("chown", errno);
    fs::permissions(run->AlbumPath("images"), fs::perms::owner_all | fs::perms::group_read |
                                                  fs::perms::group_exec | fs::perms::others_read |
                                                  fs::perms::others_exec);
  }
  std::vector<std::string> reached = folders.over().FoldersOfTheRun();
  const std::vector<std::string> fresh = folders.fresh().FoldersOfTheRun();
  reached.insert(reached.end(), fresh.begin(), fresh.end());
  return WhyUserCannotReach(user, reached);
}

const std::vector<Refusal>& Refusals() {
  static const std::vector<Refusal> kRefusals = [] {
    ChildLimits fileSize;
    fileSize.file_size = kLaterMainImageAtLeast / 2;
    // One processor: a main image fills the disk up until it is refused,
    // and a file written beside it then would be refused too, by chance.
    ChildLimits oneProcessor;
    oneProcessor.one_processor = true;
    ChildLimits otherUser;
    otherUser.user = UnusedUserId();
    return std::vector<Refusal>{
        {"main images past the file size limit", fileSize, false,
         [](const TwoFolders&) { return std::string(); }, 4},
        {"main images on a full disk", oneProcessor, true,
         [](const TwoFolders& folders) {
           // Room for thumbnails and pages, none for a main image.
           LeaveFree(folders.over().AlbumPath(""), kLaterMainImageAtLeast / 2);
           LeaveFree(folders.fresh().AlbumPath(""), kLaterMainImageAtLeast / 2);
           return std::string();
         },
         4},
        {"an images folder closed to the run's user", otherUser, false,
         [](const TwoFolders& folders) {
           if (!WhyNoOtherUser().empty()) return WhyNoOtherUser();
           return ImagesFolderClosedTo(UnusedUserId(), folders);
         },
         4},
        {"sources that cannot be read",
         {},
         false,
         [](const TwoFolders& folders) {
           for (int i = 0; i < kPhotos; ++i) {
             WriteFile(folders.over().SourcePath("later" + std::to_string(i) + ".jpg"), "none");
           }
           return std::string();
         },
         0},
    };
  }();
  return kRefusals;
}

// The pages and the result file, by name.
std::map<std::string, std::string> PagesOf(const AlbumRun& run) {
  std::map<std::string, std::string> pages;
  for (const auto& [name, bytes] : FolderContents(run.AlbumPath(""))) {
    if (name.ends_with(".htm") || name.ends_with(".xml")) pages[name] = bytes;
  }
  return pages;
}

class RefusedMainImageTest : public testing::TestWithParam<std::tuple<Refusal, std::string>> {};

TEST_P(RefusedMainImageTest, LeavesThePhotoWithoutAThumbnail) {
  const auto& [refusal, program] = GetParam();
  std::optional<TmpfsMount> overDisk;
  std::optional<TmpfsMount> freshDisk;
  const TempDir folders;
  std::string over = folders / "over";
  std::string fresh = folders / "fresh";
  if (refusal.on_small_disk) {
    overDisk.emplace("size=4m");
    freshDisk.emplace("size=4m");
    if (!overDisk->error().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(overDisk->error());
    over = overDisk->path();
    fresh = freshDisk->path();
  }
  const TwoFolders runs(program, over, fresh);
  ASSERT_EQ(runs.over().Run(Collection("earlier")), 0);
  const std::map<std::string, std::string> earlier = FolderContents(runs.over().AlbumPath(""));
  const std::string why = refusal.prepare(runs);
  if (!why.empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(why);

  const TestConfig later = Collection("later");
  EXPECT_EQ(testing::PrintToString(runs.over().RunWithin(later, refusal.limits)),
            "exit " + std::to_string(refusal.exit_code));
  EXPECT_EQ(testing::PrintToString(runs.fresh().RunWithin(later, refusal.limits)),
            "exit " + std::to_string(refusal.exit_code));

  int kept = 0;
  for (int i = 0; i < kPhotos; ++i) {
    const std::string image = "images/" + std::to_string(i) + ".jpg";
    const std::string thumbnail = "thumbs/" + std::to_string(i) + ".jpg";
    if (runs.over().Page(image) != earlier.at(image)) continue;
    ++kept;
    EXPECT_TRUE(runs.over().Page(thumbnail) == earlier.at(thumbnail))
        << thumbnail << " was made from the earlier album's main image";
    EXPECT_FALSE(FileExists(runs.fresh().AlbumPath(thumbnail))) << thumbnail;
  }
  EXPECT_EQ(kept, kPhotos) << "main images of the later album were written";
  EXPECT_TRUE(PagesOf(runs.over()) == PagesOf(runs.fresh()))
      << "the pages show thumbnails that the run did not make";
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedMainImageTest,
                         testing::Combine(testing::ValuesIn(Refusals()),
                                          testing::Values("buttonalbum", "textalbum")),
                         [](const auto& info) {
                           return CaseName(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param);
                         });

// Photos hardly larger than the thumbnail box: their thumbnails are scaled
// from the main image read back from its file, not from the one decode.
class ReplacedMainImageTest : public testing::TestWithParam<std::string> {};

TEST_P(ReplacedMainImageTest, GivesNoThumbnailFromTheFilePutInItsPlace) {
  const AlbumRun run(GetParam());
  TestConfig config{"Small", "", {}, DefaultStyle()};
  for (int i = 0; i < kPhotos; ++i) {
    const std::string name = "small" + std::to_string(i) + ".png";
    WritePatternImage(run.SourcePath(name), 100, 75);
    config.photos.push_back({name, name});
  }
  const TempDir other;
  WritePatternImage(other / "other.jpg", 90, 90);

  // Just before the main image of photo 1 is read back.
  PausedRun paused(ProgramPath(GetParam()), AlbumArguments(run, config),
                   {"openat", "images/1.jpg", true});
  ASSERT_TRUE(paused.WaitForPause()) << "the main image was not read back";
  fs::rename(other / "other.jpg", run.AlbumPath("images/1.jpg"));
  paused.Resume();

  EXPECT_EQ(testing::PrintToString(paused.Wait()), "exit 0");
  EXPECT_FALSE(FileExists(run.AlbumPath("thumbs/1.jpg")))
      << "a thumbnail was made from another process's file";
  EXPECT_EQ(ReadPixels(run.AlbumPath("thumbs/0.jpg")).width, 80);
  EXPECT_EQ(ReadPixels(run.AlbumPath("thumbs/2.jpg")).width, 80);
}

INSTANTIATE_TEST_SUITE_P(Programs, ReplacedMainImageTest,
                         testing::Values("buttonalbum", "textalbum"), ByValue);

}  // namespace
}  // namespace album::test

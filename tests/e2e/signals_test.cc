// A signal whose default action ends a process ends a run as a failure
// does, whatever the moment it comes: the run's temporary files are
// removed, its configuration is deleted once the launch token matched (and
// only then), every file it put in place is whole and no earlier file is
// lost, and the process ends by that very signal, as a shell sees it
// (128 + its number). A signal ignored since the start stays ignored. Each
// run is stopped at its moment by the pause shim, signalled there, then let
// go on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/paused_run.h"
#include "tests/support/album_run.h"
#include "tests/support/limited_runs.h"
#include "tests/support/test_support.h"

namespace album::test {
namespace {

namespace fs = std::filesystem;

using Contents = std::map<std::string, std::string>;

// Stand for the configuration's and the album folder's paths in a moment.
constexpr char kConfigMark[] = "@config";
constexpr char kAlbumMark[] = "@album";

struct Moment {
  const char* name;
  const char* program;
  PausePoint point;
  // Whether the launch token was checked by then: the configuration goes.
  bool past_token_check;
  // Whether another run holds the album folder meanwhile.
  bool folder_held = false;
};

// Moments of every part of a run, on worker threads and the main one,
// before and inside the changes it makes on disk.
const Moment kMoments[] = {
    {"before the launch token is checked", "buttonalbum", {"open", "/dev/null", true}, false},
    {"while the configuration loads", "textalbum", {"open", kConfigMark, true}, true},
    {"while the run waits for its album folder",
     "stripalbum",
     {"open", kAlbumMark, true},
     true,
     true},
    {"while a folder is made", "sidealbum", {"mkdirat", "thumbs", true}, true},
    {"while a navigation button is written",
     "buttonalbum",
     {"write", "advanced/next.jpg.tmp"},
     true},
    {"while a frame tile is written", "stripalbum", {"write", "border/7.jpg.tmp"}, true},
    {"while a main image's temporary file is made",
     "buttonalbum",
     {"openat", "images/3.jpg.tmp"},
     true},
    {"while main images are written on worker threads",
     "textalbum",
     {"write", "images/4.jpg.tmp"},
     true},
    {"while a thumbnail is written", "soloalbum", {"write", "thumbs/5.jpg.tmp"}, true},
    {"while a main image is put in place", "sidealbum", {"renameat", "images/2.jpg.tmp"}, true},
    {"while a photo page is written", "buttonalbum", {"write", "pages/2.htm.tmp"}, true},
    {"while a page is written beside the photos", "stripalbum", {"write", "index-3.htm.tmp"}, true},
    {"while the result file is saved", "textalbum", {"write", "album.xml.tmp"}, true},
    {"while the result file is put in place", "buttonalbum", {"renameat", "album.xml.tmp"}, true},
    {"while an index page is written after the result file",
     "buttonalbum",
     {"write", "index-1.htm.tmp"},
     true},
    {"while the configuration is deleted at the end",
     "sidealbum",
     {"unlink", kConfigMark, true},
     true},
};

// The moment of the signals other than the three a user sends most.
constexpr int kWorkerMoment = 7;

struct SignalCase {
  const Moment* moment;
  int signal;
  // Whether the folder holds the same album, made before: then nothing
  // may be missing from it afterwards.
  bool over_earlier_album;
  std::string name;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.name;
}

std::string SignalName(int signal) {
  if (signal >= SIGRTMIN && signal <= SIGRTMAX) {
    return signal == SIGRTMIN ? "SIGRTMIN" : "SIGRTMAX";
  }
  return std::string("SIG") + sigabbrev_np(signal);
}

// SIGINT, SIGTERM and SIGHUP in turn at every moment, half of them over an
// earlier album; every other signal that ends a process by default while
// photos render.
std::vector<SignalCase> SignalCases() {
  const int mostSent[] = {SIGINT, SIGTERM, SIGHUP};
  std::vector<SignalCase> cases;
  const auto add = [&cases](const Moment& moment, int signal, bool over) {
    cases.push_back(
        {&moment, signal, over,
         SignalName(signal) + " " + moment.name + (over ? " over an earlier album" : "")});
  };
  for (std::size_t i = 0; i < std::size(kMoments); ++i) {
    add(kMoments[i], mostSent[i % 3], i % 2 == 1);
    add(kMoments[i], mostSent[(i + 1) % 3], i % 2 == 0);
  }
  for (const int signal : {SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF,
                           SIGIO, SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMAX}) {
    add(kMoments[kWorkerMoment], signal, false);
  }
  return cases;
}

// Eight photos of two sizes on a framed style, two index pages of four.
TestConfig EightPhotos(const AlbumRun& run) {
  TestConfig config{"Signals", "Caught", {}, {}};
  for (int i = 0; i < 8; ++i) {
    const std::string name = "photo" + std::to_string(i) + ".jpg";
    if (!FileExists(run.SourcePath(name))) {
      WritePatternImage(run.SourcePath(name), i % 2 == 0 ? 640 : 480, i % 2 == 0 ? 480 : 640);
    }
    config.photos.push_back({"Photo " + std::to_string(i), name});
  }
  config.style = DefaultStyleWith({{"thumb_style", "1"},
                                   {"thumb_border_size", "3"},
                                   {"table_columns", "2"},
                                   {"table_rows", "2"}});
  return config;
}

// A lock on a folder, as a run into it holds one.
class HeldFolder {
 public:
  explicit HeldFolder(const std::string& folder)
      : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~HeldFolder() {
    if (fd_ >= 0) close(fd_);
  }
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

 private:
  int fd_;
};

// Every file in `album` is the one of the same name in `whole`, byte for
// byte; with `everyFile`, none of `whole` is missing either.
void ExpectWholeFilesOf(const Contents& whole, const std::string& album, bool everyFile) {
  const Contents left = FolderContents(album);
  for (const auto& [name, bytes] : left) {
    const auto expected = whole.find(name);
    if (expected == whole.end()) {
      ADD_FAILURE() << name << " is not a file of the album";
    } else {
      EXPECT_TRUE(bytes == expected->second) << name << " is not whole";
    }
  }
  if (everyFile) {
    for (const auto& [name, bytes] : whole) EXPECT_TRUE(left.contains(name)) << name << " is lost";
  }
}

PausePoint PointOf(const Moment& moment, const AlbumRun& run) {
  PausePoint point = moment.point;
  point.path_part = ReplaceAll(std::move(point.path_part), kConfigMark, run.ConfigPath());
  point.path_part = ReplaceAll(std::move(point.path_part), kAlbumMark, AlbumFolder(run));
  return point;
}

// A run of `config` in a fresh folder, its sources copied from `whole`.
struct FreshRun {
  FreshRun(const std::string& program, const AlbumRun& whole) : run(program) {
    fs::copy(whole.ImagesFolder(), run.ImagesFolder(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  AlbumRun run;
};

class SignalsTest : public testing::TestWithParam<SignalCase> {};

TEST_P(SignalsTest, EndTheRunAsAFailureThenTheProcessByTheSignal) {
  const SignalCase& c = GetParam();
  const Moment& moment = *c.moment;
  const AlbumRun whole(moment.program);
  const TestConfig config = EightPhotos(whole);
  ASSERT_EQ(whole.Run(config), 0);
  const Contents wholeAlbum = FolderContents(whole.AlbumPath(""));
  const FreshRun fresh(moment.program, whole);
  const AlbumRun& run = fresh.run;
  if (c.over_earlier_album) {
    ASSERT_EQ(run.Run(config), 0);
  }

  ChildEnd end;
  {
    std::optional<HeldFolder> otherRun;
    if (moment.folder_held) otherRun.emplace(AlbumFolder(run));
    PausedRun paused(ProgramPath(moment.program), AlbumArguments(run, config),
                     PointOf(moment, run));
    ASSERT_TRUE(paused.WaitForPause()) << "the run never came " << moment.name;
    paused.Signal(c.signal);
    paused.Resume();
    end = paused.Wait();
  }

  EXPECT_EQ(testing::PrintToString(end), testing::PrintToString(ChildEnd{.signal = c.signal}));
  EXPECT_EQ(FileExists(run.ConfigPath()), !moment.past_token_check)
      << "the configuration was deleted only if the token had matched";
  EXPECT_EQ(TemporaryFilesUnder(run.CollectionFolder()), std::vector<std::string>{});
  ExpectWholeFilesOf(wholeAlbum, AlbumFolder(run), c.over_earlier_album);
}

INSTANTIATE_TEST_SUITE_P(Moments, SignalsTest, testing::ValuesIn(SignalCases()), ByCaseName);

// A signal that the process was started to ignore (nohup, a shell's
// background job) stays ignored: the run writes its whole album.
class IgnoredSignalTest : public testing::TestWithParam<int> {};

TEST_P(IgnoredSignalTest, LeavesTheRunToWriteItsAlbum) {
  const Moment& moment = kMoments[kWorkerMoment];
  const AlbumRun whole(moment.program);
  const TestConfig config = EightPhotos(whole);
  ASSERT_EQ(whole.Run(config), 0);
  const FreshRun fresh(moment.program, whole);
  const AlbumRun& run = fresh.run;

  PausedRun paused(ProgramPath(moment.program), AlbumArguments(run, config), PointOf(moment, run),
                   {GetParam()});
  ASSERT_TRUE(paused.WaitForPause());
  paused.Signal(GetParam());
  paused.Resume();

  EXPECT_EQ(testing::PrintToString(paused.Wait()), "exit 0");
  EXPECT_FALSE(FileExists(run.ConfigPath()));
  EXPECT_TRUE(FolderContents(run.AlbumPath("")) == FolderContents(whole.AlbumPath("")));
}

INSTANTIATE_TEST_SUITE_P(Signals, IgnoredSignalTest, testing::Values(SIGHUP, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                           return SignalName(info.param).substr(3);
                         });

// The temporary files of an images folder kept elsewhere, behind a link,
// go too; the user's files there stay.
TEST(LinkedFolderSignalTest, RemovesTheTemporaryFilesBehindTheLink) {
  const Moment& moment = kMoments[kWorkerMoment];
  const TempDir elsewhere;
  const AlbumRun run(moment.program);
  const TestConfig config = EightPhotos(run);
  fs::create_directory_symlink(elsewhere.path(), run.AlbumPath("images"));
  WriteFile(elsewhere / "notes.txt", "the user's");

  // The file written is named where it really lies.
  PausedRun paused(ProgramPath(moment.program), AlbumArguments(run, config),
                   {"write", elsewhere / "4.jpg.tmp"});
  ASSERT_TRUE(paused.WaitForPause());
  ASSERT_FALSE(TemporaryFilesUnder(elsewhere.path()).empty()) << "no main image under way";
  paused.Signal(SIGTERM);
  paused.Resume();

  EXPECT_EQ(testing::PrintToString(paused.Wait()), "killed by signal 15 (Terminated)");
  EXPECT_EQ(TemporaryFilesUnder(elsewhere.path()), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(elsewhere / "notes.txt"), "the user's");
  EXPECT_TRUE(fs::is_symlink(run.AlbumPath("images")));
}

}  // namespace
}  // namespace album::test

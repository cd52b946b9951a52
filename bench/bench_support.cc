/*
 * Supplies what a benchmark needs around its own timing: clocks, files to work on, a reference job
 * and child processes. A measured run crosses two processes: RunSelf starts this executable afresh
 * and blocks, and there RunMeasured forks the program, waits for it and writes one line of
 * figures. The caller reads that report once RunSelf has returned true. RunMeasured's return value
 * tells only whether measuring worked; the program's own exit code travels in the report.
 */
#include "bench/bench_support.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>
#include <vips/vips8>

#include "core/platform/processors.h"

extern char** environ;

namespace album::bench {

namespace fs = std::filesystem;

// Made on the first call and removed by the static object's destructor, so the folder goes at a
// normal exit but stays after an abort or a fatal signal. A child process that asks gets a
// different folder.
const fs::path& ScratchFolder() {
  static const struct Folder {
    fs::path path;
    Folder() {
      std::string pattern = (fs::temp_directory_path() / "album-bench-XXXXXX").string();
      if (mkdtemp(pattern.data()) == nullptr) std::abort();
      path = pattern;
    }
    ~Folder() { fs::remove_all(path); }
  } folder;
  return folder.path;
}

double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BareDecodeEncode(const std::string& in, const std::string& out) {
  // Opening reads little more than the header; with sequential access the pixels are decoded in
  // strips as jpegsave asks for them, so the whole picture need not be held.
  vips::VImage::new_from_file(in.c_str(),
                              vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL))
      .jpegsave(out.c_str(), vips::VImage::option()->set("Q", kQuality)->set("strip", true));
}

namespace {

// EXIF orientation 6: the stored picture is turned a quarter clockwise.
constexpr int kTurnedQuarter = 6;
constexpr int kTurnedPhotoQuality = 95;

void SaveTurned(vips::VImage image, const std::string& out) {
  image.set(VIPS_META_ORIENTATION, kTurnedQuarter);
  // No strip option here: it would drop the orientation just set.
  image.jpegsave(out.c_str(), vips::VImage::option()->set("Q", kTurnedPhotoQuality));
}

}  // namespace

void WriteTurnedCopy(const std::string& in, const std::string& out) {
  // libvips may return the same cached image for a repeated open, so the tag is set on a copy with
  // metadata of its own.
  SaveTurned(vips::VImage::new_from_file(in.c_str()).copy(), out);
}

void WriteTurnedPattern(int side, const std::string& out) {
  const vips::VImage xy = vips::VImage::xyz(side, side);
  const vips::VImage x = xy[0];
  const vips::VImage y = xy[1];
  // Diagonal stripes in steps of 16 from 0 to 240: x + y = 37 leaves 5, which gives 80.
  const vips::VImage stripes = ((x + y) % 16) * 16;
  SaveTurned(x.linear(255.0 / side, 0)
                 .bandjoin(y.linear(255.0 / side, 0))
                 .bandjoin(stripes)
                 .cast(VIPS_FORMAT_UCHAR),
             out);
}

bool RunSelf(const std::vector<std::string>& args) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  std::vector<std::string> words{self};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so words must be complete by now and outlive the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int RunMeasured(int argc, char** argv) {
  if (argc < 3) return 1;
  const std::string report = argv[1];
  char** program = argv + 2;
  // The program, forked inside the scope, inherits its single processor.
  std::optional<OneProcessorScope> oneProcessor;
  try {
    if (std::strcmp(argv[0], "one") == 0) oneProcessor.emplace();
  } catch (const std::system_error&) {
    return 1;
  }
  const double start = WallSeconds();
  const pid_t pid = fork();
  if (pid == 0) {
    // A failed exec ends the child with 127, which reaches the report as the program's exit code
    // while this function still returns 0.
    execv(program[0], program);
    _exit(127);
  }
  if (pid < 0) return 1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return 1;
  const double wall = WallSeconds() - start;
  const auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + time.tv_usec * 1e-6;
  };
  // This process was small when it forked, so the peak is the program's.
  std::ofstream(report) << wall << ' ' << seconds(usage.ru_utime) + seconds(usage.ru_stime) << ' '
                        << usage.ru_maxrss * 1024.0 << ' '
                        << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << '\n';
  return 0;
}

std::string ConfigurationXml(const std::vector<std::string>& photos) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<collection title=\"Bench\" desc=\"\">\n";
  for (std::size_t i = 0; i < photos.size(); ++i) {
    xml += "  <photo title=\"Photo " + std::to_string(i) + "\" path=\"" + photos[i] + "\"/>\n";
  }
  xml += "  <style photo_quality=\"" + std::to_string(kQuality) + "\" thumb_width=\"" +
         std::to_string(kThumbWidth) + "\" thumb_height=\"" + std::to_string(kThumbHeight) +
         "\" thumb_type=\"1\" thumb_style=\"1\" table_columns=\"4\" table_rows=\"3\""
         " table_width=\"180\" table_height=\"140\" back_color=\"16777215\""
         " thumb_back_color=\"16777215\"/>\n</collection>\n";
  return xml;
}

}  // namespace album::bench

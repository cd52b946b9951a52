// A whole buttonalbum run with thumbnails on 20 camera photos of the shared
// corpus (5 x each of four, 8 to 12 MP), measured side by side in one go:
//   - on every processor this process may use against on one (wall clock),
//   - the processor time of the run against a bare libvips decode + Q85
//     encode + 160 x 120 thumbnail of the same photos on one thread,
//   - the peak memory of both runs.
// Each run is a child of a small measuring process (album_bench itself,
// started afresh), whose wait4() gives the program's own processor time and
// peak resident size.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <vips/vips8>

#include "bench/measured_run.h"
#include "bench/scratch_folder.h"
#include "core/build_settings.h"
#include "core/platform/imaging_library.h"
#include "core/platform/processors.h"

extern char** environ;

namespace album::bench {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPhotoNames[] = {"42_IndexError.jpg", "iphone_hdr_NO.jpg", "jolla.jpg",
                                       "HMD_Nokia_8.3_5G.jpg"};
constexpr int kCopies = 5;
constexpr int kQuality = 85;
constexpr int kThumbWidth = 160;
constexpr int kThumbHeight = 120;

std::vector<std::string> BenchPhotos() {
  std::vector<std::string> photos;
  for (int copy = 0; copy < kCopies; ++copy) {
    for (const char* name : kPhotoNames)
      photos.push_back(std::string(ALBUM_CORPUS_DIR) + "/" + name);
  }
  return photos;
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

struct RunFigures {
  double wall_seconds = 0;
  double cpu_seconds = 0;
  double peak_bytes = 0;
  int exit_code = -1;
};

// buttonalbum with thumbnails into a fresh album, on one processor or all.
RunFigures RunButtonAlbum(bool oneProcessor) {
  const fs::path folder = ScratchFolder() / (oneProcessor ? "one" : "all");
  fs::remove_all(folder);
  fs::create_directories(folder / "album");
  const std::string config = folder / "config.xml";
  std::ofstream(config) << ConfigurationXml(BenchPhotos());
  const std::string report = folder / "report";
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  std::vector<std::string> words = {self,
                                    kMeasuredRunFlag,
                                    oneProcessor ? "one" : "all",
                                    report,
                                    std::string(ALBUM_BIN_DIR) + "/buttonalbum",
                                    std::string(kLaunchToken),
                                    config,
                                    folder / "album/album.xml",
                                    "1"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return {};
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  RunFigures figures;
  std::ifstream(report) >> figures.wall_seconds >> figures.cpu_seconds >> figures.peak_bytes >>
      figures.exit_code;
  return figures;
}

double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// Processor seconds of the bare work on the same photos, on this thread
// (the library runs one worker per pipeline here, as in the programs).
double BareSeconds() {
  StartImagingLibrary();
  const fs::path folder = ScratchFolder() / "bare";
  fs::create_directories(folder);
  const double start = ProcessSeconds();
  int n = 0;
  for (const std::string& photo : BenchPhotos()) {
    const std::string stem = (folder / std::to_string(n++)).string();
    const auto save = vips::VImage::option()->set("Q", kQuality)->set("strip", true);
    vips::VImage::new_from_file(photo.c_str(),
                                vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL))
        .jpegsave((stem + "-main.jpg").c_str(), save);
    vips::VImage::thumbnail(photo.c_str(), kThumbWidth,
                            vips::VImage::option()->set("height", kThumbHeight))
        .jpegsave((stem + "-thumb.jpg").c_str(),
                  vips::VImage::option()->set("Q", kQuality)->set("strip", true));
  }
  return ProcessSeconds() - start;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

constexpr double kMiB = 1024.0 * 1024.0;

void BM_ButtonAlbumOnEveryProcessor(benchmark::State& state) {
  for (const std::string& photo : BenchPhotos()) {
    if (!fs::exists(photo)) {
      state.SkipWithError(("no photo at " + photo).c_str());
      return;
    }
  }
  std::vector<double> wallRatio, cpuRatio, oneCpuRatio, peakRatio;
  std::vector<double> allWall, oneWall, allCpu, oneCpu, bare, allPeak, onePeak;
  for (auto _ : state) {
    // Alternated, so that a change in the machine's load tilts no ratio.
    const RunFigures all = RunButtonAlbum(false);
    const RunFigures one = RunButtonAlbum(true);
    const double bareSeconds = BareSeconds();
    if (all.exit_code != 0 || one.exit_code != 0 || bareSeconds <= 0) {
      state.SkipWithError("a run failed");
      return;
    }
    wallRatio.push_back(all.wall_seconds / one.wall_seconds);
    cpuRatio.push_back(all.cpu_seconds / bareSeconds);
    oneCpuRatio.push_back(one.cpu_seconds / bareSeconds);
    peakRatio.push_back(all.peak_bytes / one.peak_bytes);
    allWall.push_back(all.wall_seconds);
    oneWall.push_back(one.wall_seconds);
    allCpu.push_back(all.cpu_seconds);
    oneCpu.push_back(one.cpu_seconds);
    bare.push_back(bareSeconds);
    allPeak.push_back(all.peak_bytes / kMiB);
    onePeak.push_back(one.peak_bytes / kMiB);
  }
  // Medians over the rounds.
  state.counters["processors"] = UsableProcessorCount();
  state.counters["wall_all_over_one"] = Median(wallRatio);
  state.counters["cpu_all_over_bare"] = Median(cpuRatio);
  state.counters["cpu_one_over_bare"] = Median(oneCpuRatio);
  state.counters["peak_all_over_one"] = Median(peakRatio);
  state.counters["wall_all_s"] = Median(allWall);
  state.counters["wall_one_s"] = Median(oneWall);
  state.counters["cpu_all_s"] = Median(allCpu);
  state.counters["cpu_one_s"] = Median(oneCpu);
  state.counters["cpu_bare_s"] = Median(bare);
  state.counters["peak_all_MiB"] = Median(allPeak);
  state.counters["peak_one_MiB"] = Median(onePeak);
}

BENCHMARK(BM_ButtonAlbumOnEveryProcessor)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(5);

// The first processor of this process's affinity mask, alone.
cpu_set_t OneProcessor() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  cpu_set_t one;
  CPU_ZERO(&one);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return allowed;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  return one;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int RunMeasured(int argc, char** argv) {
  if (argc < 3) return 1;
  const bool oneProcessor = std::strcmp(argv[0], "one") == 0;
  const std::string report = argv[1];
  char** program = argv + 2;
  const cpu_set_t one = OneProcessor();
  const double start = WallSeconds();
  const pid_t pid = fork();
  if (pid == 0) {
    if (oneProcessor && sched_setaffinity(0, sizeof one, &one) != 0) _exit(127);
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

}  // namespace album::bench

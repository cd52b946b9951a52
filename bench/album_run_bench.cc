// Whole buttonalbum runs with thumbnails, each a child of a small measuring
// process (album_bench itself, started afresh), whose wait4() gives the
// program's own processor time and peak resident size:
//   - 20 camera-sized photos (5 x each of four pictures of 8 to 12 MP, made
//     once per build), measured side by side in one go: on every processor this process may
//     use against on one (wall clock), the processor time of the run against
//     a bare libvips decode + Q85 encode + 160 x 120 thumbnail of the same
//     photos on one thread, and the peak memory of both runs;
//   - 6 huge photos tagged as turned a quarter (EXIF orientation 6), which
//     a render holds whole while it turns them, made at bench time: the
//     peak memory of the run on every processor against on one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include <vips/vips8>

#include "bench/bench_support.h"
#include "bench/photo_like.h"
#include "core/build_settings.h"
#include "core/platform/imaging_library.h"
#include "core/platform/processors.h"

namespace album::bench {
namespace {

namespace fs = std::filesystem;

// Four camera sizes, of 12, 8, 12 and 8 MP.
struct PhotoSize {
  int width;
  int height;
};
constexpr PhotoSize kPhotoSizes[] = {{4032, 3024}, {3264, 2448}, {4000, 3000}, {3840, 2160}};
constexpr int kCopies = 5;

std::vector<std::string> BenchPhotos() {
  static const std::vector<std::string> photos = [] {
    StartImagingLibrary();
    std::vector<std::string> made;
    for (const PhotoSize& size : kPhotoSizes) {
      made.push_back(BenchPhoto(
          "camera-" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".jpg",
          [&](const std::string& path) {
            SavePhotoJpeg(PhotoLike(size.width, size.height), path, false, false);
          }));
    }
    std::vector<std::string> all;
    for (int copy = 0; copy < kCopies; ++copy) all.insert(all.end(), made.begin(), made.end());
    return all;
  }();
  return photos;
}

struct RunFigures {
  double wall_seconds = 0;
  double cpu_seconds = 0;
  double peak_bytes = 0;
  int exit_code = -1;
};

// buttonalbum with thumbnails on `photos` into a fresh album, on one
// processor or all.
RunFigures RunButtonAlbum(const std::vector<std::string>& photos, bool oneProcessor) {
  const fs::path folder = ScratchFolder() / (oneProcessor ? "one" : "all");
  fs::remove_all(folder);
  fs::create_directories(folder / "album");
  const std::string config = folder / "config.xml";
  std::ofstream(config) << ConfigurationXml(photos);
  const std::string report = folder / "report";
  if (!RunSelf({kMeasuredRunFlag, oneProcessor ? "one" : "all", report,
                std::string(ALBUM_BIN_DIR) + "/buttonalbum", std::string(kLaunchToken), config,
                folder / "album/album.xml", "1"})) {
    return {};
  }
  RunFigures figures;
  std::ifstream(report) >> figures.wall_seconds >> figures.cpu_seconds >> figures.peak_bytes >>
      figures.exit_code;
  fs::remove_all(folder);
  return figures;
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
    BareDecodeEncode(photo, stem + "-main.jpg");
    vips::VImage::thumbnail(photo.c_str(), kThumbWidth,
                            vips::VImage::option()->set("height", kThumbHeight))
        .jpegsave((stem + "-thumb.jpg").c_str(),
                  vips::VImage::option()->set("Q", kQuality)->set("strip", true));
  }
  return ProcessSeconds() - start;
}

// Each figure of every round, by counter name.
using Rounds = std::map<std::string, std::vector<double>>;

// The figures of a run on every processor and of one on one processor.
void AddRunPair(Rounds& rounds, const RunFigures& all, const RunFigures& one) {
  rounds["wall_all_over_one"].push_back(all.wall_seconds / one.wall_seconds);
  rounds["peak_all_over_one"].push_back(all.peak_bytes / one.peak_bytes);
  rounds["wall_all_s"].push_back(all.wall_seconds);
  rounds["wall_one_s"].push_back(one.wall_seconds);
  rounds["peak_all_MiB"].push_back(all.peak_bytes / kMiB);
  rounds["peak_one_MiB"].push_back(one.peak_bytes / kMiB);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The medians over the rounds, and the processors they ran on.
void ReportMedians(benchmark::State& state, const Rounds& rounds) {
  state.counters["processors"] = UsableProcessorCount();
  for (const auto& [name, values] : rounds) state.counters[name] = Median(values);
}

void BM_ButtonAlbumOnEveryProcessor(benchmark::State& state) {
  Rounds rounds;
  for (auto _ : state) {
    // Alternated, so that a change in the machine's load tilts no ratio.
    const RunFigures all = RunButtonAlbum(BenchPhotos(), false);
    const RunFigures one = RunButtonAlbum(BenchPhotos(), true);
    const double bareSeconds = BareSeconds();
    if (all.exit_code != 0 || one.exit_code != 0 || bareSeconds <= 0) {
      state.SkipWithError("a run failed");
      return;
    }
    AddRunPair(rounds, all, one);
    rounds["cpu_all_over_bare"].push_back(all.cpu_seconds / bareSeconds);
    rounds["cpu_one_over_bare"].push_back(one.cpu_seconds / bareSeconds);
    rounds["cpu_all_s"].push_back(all.cpu_seconds);
    rounds["cpu_one_s"].push_back(one.cpu_seconds);
    rounds["cpu_bare_s"].push_back(bareSeconds);
  }
  ReportMedians(state, rounds);
}

BENCHMARK(BM_ButtonAlbumOnEveryProcessor)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(5);

constexpr int kHugePhotoCount = 6;

// A pattern of `side` x `side` pixels tagged as turned a quarter, made once
// per size.
std::string HugeTurnedPhoto(int side) {
  const std::string path = ScratchFolder() / ("turned-" + std::to_string(side) + ".jpg");
  if (!fs::exists(path)) {
    StartImagingLibrary();
    WriteTurnedPattern(side, path);
  }
  return path;
}

// Six huge turned photos (side x side pixels, the benchmark's argument):
// peak memory must not grow with the processor count.
void BM_TurnedHugePhotosOnEveryProcessor(benchmark::State& state) {
  const std::vector<std::string> photos(kHugePhotoCount,
                                        HugeTurnedPhoto(static_cast<int>(state.range(0))));
  Rounds rounds;
  for (auto _ : state) {
    const RunFigures all = RunButtonAlbum(photos, false);
    const RunFigures one = RunButtonAlbum(photos, true);
    if (all.exit_code != 0 || one.exit_code != 0) {
      state.SkipWithError("a run failed");
      return;
    }
    AddRunPair(rounds, all, one);
  }
  ReportMedians(state, rounds);
}

BENCHMARK(BM_TurnedHugePhotosOnEveryProcessor)
    ->ArgName("side")
    ->Arg(12000)
    ->Arg(16384)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

}  // namespace album::bench

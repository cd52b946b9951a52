// How rendering a photo compares with the bare work underneath it: the main
// image against a plain libvips decode and JPEG encode of the same file at
// the same quality, the thumbnail (alone, or from the main image's decode)
// against the main image, and the peak memory of one main-image render and
// of a main image with its thumbnail, measured in a process of its own, for
// the photo as it is and for a copy tagged as turned a quarter.
//
//   build/bench/album_bench [--photo PATH] [benchmark flags]
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "bench/photo_like.h"
#include "core/album_builder.h"
#include "core/photo_renderer.h"
#include "core/platform/imaging.h"
#include "core/platform/imaging_library.h"

namespace album::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kFitType = 1;

constexpr const char* kChildFlag = "--measure-child";

// The photo --photo names, if any.
std::string& GivenPhoto() {
  static std::string path;
  return path;
}

// The photo measured: the one given, or a camera-sized one of 12 MP, made
// once per build.
const std::string& PhotoPath() {
  static const std::string path = [] {
    if (!GivenPhoto().empty()) return GivenPhoto();
    album::StartImagingLibrary();
    return BenchPhoto("camera-4032x3024.jpg", [](const std::string& out) {
      SavePhotoJpeg(PhotoLike(4032, 3024), out, false, false);
    });
  }();
  return path;
}

// A copy of the photo whose EXIF orientation (6) says it is turned a
// quarter clockwise, made once: its main image cannot stream.
const std::string& TurnedPhotoPath() {
  static const std::string path = [] {
    album::StartImagingLibrary();
    const std::string out = ScratchFolder() / "turned-source.jpg";
    WriteTurnedCopy(PhotoPath(), out);
    return out;
  }();
  return path;
}

void AddBenchPhoto(album::AlbumBuilder& builder, const std::string& path) {
  builder.settings.photo_quality = kQuality;
  builder.settings.thumb_width = kThumbWidth;
  builder.settings.thumb_height = kThumbHeight;
  builder.settings.thumb_type = kFitType;
  builder.settings.thumb_back_color = 0xFFFFFF;
  album::PhotoRecord photo;
  photo.path = path;
  builder.photos.push_back(photo);
}

constexpr int kPhoto = 0;

album::AlbumBuilder& Builder() {
  static album::AlbumBuilder builder;
  if (builder.photos.empty()) AddBenchPhoto(builder, PhotoPath());
  return builder;
}

// The turned copy joins the builder's photos when first asked for, outside
// any timed part.
int TurnedPhotoIndex() {
  static const int index = [] {
    AddBenchPhoto(Builder(), TurnedPhotoPath());
    return Builder().PhotoCount() - 1;
  }();
  return index;
}

bool PhotoMissing(benchmark::State& state) {
  if (fs::exists(PhotoPath())) return false;
  state.SkipWithError(("no photo at " + PhotoPath()).c_str());
  return true;
}

void BM_BareDecodeEncode(benchmark::State& state) {
  if (PhotoMissing(state)) return;
  album::StartImagingLibrary();
  const std::string out = ScratchFolder() / "bare.jpg";
  for (auto _ : state) BareDecodeEncode(PhotoPath(), out);
}

void BM_RenderMainImage(benchmark::State& state) {
  if (PhotoMissing(state)) return;
  const std::string out = ScratchFolder() / "main.jpg";
  for (auto _ : state) Builder().RenderPhoto(kPhoto, out, false);
  if (!fs::exists(out)) state.SkipWithError("no main image written");
}

void BM_RenderThumbnail(benchmark::State& state) {
  if (PhotoMissing(state)) return;
  const std::string out = ScratchFolder() / "thumb.jpg";
  for (auto _ : state) Builder().RenderPhoto(kPhoto, out, true);
  if (!fs::exists(out)) state.SkipWithError("no thumbnail written");
}

// Times `part` and `whole` alternately, so that a change in the machine's
// load between them cannot tilt their ratio; by the clock and by the
// processor time of all threads.
template <typename Part, typename Whole>
void MeasureRatio(benchmark::State& state, Part part, Whole whole) {
  double partWall = 0, wholeWall = 0, partCpu = 0, wholeCpu = 0;
  for (auto _ : state) {
    const double wall0 = WallSeconds(), cpu0 = ProcessSeconds();
    part();
    const double wall1 = WallSeconds(), cpu1 = ProcessSeconds();
    whole();
    const double wall2 = WallSeconds(), cpu2 = ProcessSeconds();
    partWall += wall1 - wall0;
    wholeWall += wall2 - wall1;
    partCpu += cpu1 - cpu0;
    wholeCpu += cpu2 - cpu1;
  }
  state.counters["ratio"] = partWall / wholeWall;
  state.counters["cpu_ratio"] = partCpu / wholeCpu;
}

void BM_MainImageOverBareDecodeEncode(benchmark::State& state) {
  if (PhotoMissing(state)) return;
  const std::string main = ScratchFolder() / "main.jpg";
  const std::string bare = ScratchFolder() / "bare.jpg";
  MeasureRatio(
      state, [&] { Builder().RenderPhoto(kPhoto, main, false); },
      [&] { BareDecodeEncode(PhotoPath(), bare); });
}

void BM_ThumbnailOverMainImage(benchmark::State& state) {
  if (PhotoMissing(state)) return;
  const std::string main = ScratchFolder() / "main.jpg";
  const std::string thumb = ScratchFolder() / "thumb.jpg";
  MeasureRatio(
      state, [&] { Builder().RenderPhoto(kPhoto, thumb, true); },
      [&] { Builder().RenderPhoto(kPhoto, main, false); });
}

// What the thumbnail adds when it comes from the main image's decode.
void BM_MainImageAndThumbnailOverMainImage(benchmark::State& state) {
  if (PhotoMissing(state)) return;
  const std::string main = ScratchFolder() / "main.jpg";
  const std::string pairMain = ScratchFolder() / "pair-main.jpg";
  const std::string pairThumb = ScratchFolder() / "pair-thumb.jpg";
  const album::PhotoRenderer renderer(Builder().settings);
  MeasureRatio(
      state,
      [&] {
        album::PhotoRecord photo = Builder().photos[kPhoto];
        renderer.RenderMainAndThumbnail(photo, pairMain, pairThumb,
                                        album::ThumbnailSource::kMainImage);
      },
      [&] { Builder().RenderPhoto(kPhoto, main, false); });
}

void BM_TurnedMainImageOverMainImage(benchmark::State& state) {
  if (PhotoMissing(state)) return;
  const std::string main = ScratchFolder() / "main.jpg";
  const std::string turned = ScratchFolder() / "turned.jpg";
  const int turnedPhoto = TurnedPhotoIndex();
  MeasureRatio(
      state, [&] { Builder().RenderPhoto(turnedPhoto, turned, false); },
      [&] { Builder().RenderPhoto(kPhoto, main, false); });
}

// Runs this program again as a child that does one piece of work and
// returns the child's peak resident size in bytes (0 on failure). The child
// reads the figure itself: a spawned process's resource usage would also
// count the memory of this one before the new program was loaded.
long PeakMemoryOfChild(const std::string& work, const std::string& photo) {
  const std::string out = ScratchFolder() / (work + ".jpg");
  const std::string report = out + ".peak";
  if (!RunSelf({kChildFlag, work, photo, out, report})) return 0;
  long bytes = 0;
  std::ifstream(report) >> bytes;
  return bytes;
}

// The high-water mark of this process's resident memory, in bytes.
long PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) * 1024;
  }
  return 0;
}

// The child's work on `photo`: "startup" (none), "bare", "pair" (main image
// and thumbnail) or "main".
bool DoChildWork(const std::string& work, const std::string& photo, const std::string& out) {
  album::AlbumBuilder builder;
  if (work == "startup") return true;
  if (work == "bare") {
    BareDecodeEncode(photo, out);
    return true;
  }
  AddBenchPhoto(builder, photo);
  if (work == "pair") {
    // Main image and thumbnail from one decode, as the programs make them.
    const std::string thumbnail = out + ".thumb.jpg";
    album::PhotoRenderer(builder.settings)
        .RenderMainAndThumbnail(builder.photos[0], out, thumbnail,
                                album::ThumbnailSource::kMainImage);
    return fs::exists(out) && fs::exists(thumbnail);
  }
  builder.RenderPhoto(0, out, false);
  return fs::exists(out);
}

int RunChild(const std::string& work, const std::string& photo, const std::string& out,
             const std::string& report) {
  if (!DoChildWork(work, photo, out)) return 1;
  std::ofstream(report) << PeakResidentBytes();
  return 0;
}

// Reports the size of `photo` decoded into a 32-bit bitmap, and each peak
// of `bytes` as `name`_MiB and against that size, as `name`_per_decoded.
void ReportAgainstDecoded(benchmark::State& state, const std::string& photo,
                          std::initializer_list<std::pair<std::string, long>> peaks) {
  const album::SourceImage source = album::SourceImage::Open(photo);
  const double decoded = 4.0 * source.width() * source.height();
  state.counters["decoded_32bit_MiB"] = decoded / kMiB;
  for (const auto& [name, bytes] : peaks) {
    state.counters[name + "_MiB"] = bytes / kMiB;
    state.counters[name + "_per_decoded"] = bytes / decoded;
  }
}

void BM_PeakMemoryOfMainImage(benchmark::State& state) {
  if (PhotoMissing(state)) return;
  long startup = 0, bare = 0, main = 0;
  for (auto _ : state) {
    startup = PeakMemoryOfChild("startup", PhotoPath());
    bare = PeakMemoryOfChild("bare", PhotoPath());
    main = PeakMemoryOfChild("main", PhotoPath());
  }
  if (startup == 0 || bare == 0 || main == 0) {
    state.SkipWithError("a measuring child failed");
    return;
  }
  state.counters["startup_MiB"] = startup / kMiB;
  state.counters["bare_MiB"] = bare / kMiB;
  ReportAgainstDecoded(state, PhotoPath(), {{"main", main}});
}

// A main image and its thumbnail from one decode: the thumbnail's sample
// must not take the render past the bound, turned or not.
void BM_PeakMemoryOfMainImageAndThumbnail(benchmark::State& state) {
  if (PhotoMissing(state)) return;
  long pair = 0, turnedPair = 0;
  for (auto _ : state) {
    pair = PeakMemoryOfChild("pair", PhotoPath());
    turnedPair = PeakMemoryOfChild("pair", TurnedPhotoPath());
  }
  if (pair == 0 || turnedPair == 0) {
    state.SkipWithError("a measuring child failed");
    return;
  }
  // The turned copy has the photo's pixels: the same decoded size.
  ReportAgainstDecoded(state, PhotoPath(), {{"pair", pair}, {"turned_pair", turnedPair}});
}

// The one main render that holds the decoded picture: a quarter turn.
void BM_PeakMemoryOfTurnedMainImage(benchmark::State& state) {
  if (PhotoMissing(state)) return;
  long turned = 0;
  for (auto _ : state) turned = PeakMemoryOfChild("main", TurnedPhotoPath());
  if (turned == 0) {
    state.SkipWithError("the measuring child failed");
    return;
  }
  ReportAgainstDecoded(state, TurnedPhotoPath(), {{"turned_main", turned}});
}

BENCHMARK(BM_BareDecodeEncode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderMainImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MainImageOverBareDecodeEncode)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK(BM_ThumbnailOverMainImage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_MainImageAndThumbnailOverMainImage)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK(BM_TurnedMainImageOverMainImage)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK(BM_PeakMemoryOfMainImage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PeakMemoryOfMainImageAndThumbnail)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_PeakMemoryOfTurnedMainImage)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
}  // namespace album::bench

int main(int argc, char** argv) {
  using namespace album::bench;
  if (argc == 6 && std::strcmp(argv[1], kChildFlag) == 0) {
    return RunChild(argv[2], argv[3], argv[4], argv[5]);
  }
  if (argc >= 2 && std::strcmp(argv[1], kMeasuredRunFlag) == 0) {
    return RunMeasured(argc - 2, argv + 2);
  }
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--photo") == 0 && i + 1 < argc) {
      GivenPhoto() = argv[++i];
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

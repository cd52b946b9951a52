// A render takes no more than its footprint, the bound it is let in by:
// measured in a child held to an address-space limit (so the allocator and
// the thread stacks are set up as under any limit), the address space and
// the resident memory it took past where it began stay within the
// footprint, for photos whose decoders hold the picture in every way there
// is: streaming rows, keeping a progressive JPEG's coefficients, holding
// the picture whole (interlaced PNG, WebP, GIF, HEIF, AVIF), or turning it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/photo_record.h"
#include "core/photo_renderer.h"
#include "core/platform/imaging_library.h"
#include "core/style_settings.h"
#include "tests/support/child_values.h"
#include "tests/support/test_photos.h"
#include "tests/support/test_support.h"

namespace album {
namespace {

// The sanitizers reserve terabytes of address space and double what a
// program holds in memory.
#ifndef __SANITIZE_ADDRESS__

constexpr int kWidth = 2400;
constexpr int kHeight = 1800;

// A field of this process's status file, in bytes.
std::int64_t StatusBytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(key + ":")) return std::stoll(line.substr(key.size() + 1)) * 1024;
  }
  throw std::runtime_error("no " + key + " in /proc/self/status");
}

// A photo of a kind, written into `dir`, or one of the shared set.
struct PhotoKind {
  const char* name;
  std::function<std::string(const test::TempDir& dir)> write;
};

void PrintTo(const PhotoKind& kind, std::ostream* out) {
  *out << kind.name;
}

std::string Pattern(const test::TempDir& dir, const std::string& file) {
  test::WritePatternImage(dir / file, kWidth, kHeight);
  // The options in brackets go to the encoder, not into the name.
  return dir / file.substr(0, file.find('['));
}

const PhotoKind kKinds[] = {
    {"baseline JPEG", [](const auto& dir) { return Pattern(dir, "plain.jpg"); }},
    {"progressive JPEG", [](const auto& dir) { return Pattern(dir, "layers.jpg[interlace]"); }},
    {"turned JPEG",
     [](const auto& dir) {
       test::WriteWithOrientation(Pattern(dir, "stored.jpg"), dir / "turned.jpg", 6);
       return dir / "turned.jpg";
     }},
    {"interlaced PNG", [](const auto& dir) { return Pattern(dir, "layers.png[interlace]"); }},
    {"TIFF", [](const auto& dir) { return Pattern(dir, "scan.tif"); }},
    {"WebP", [](const auto& dir) { return Pattern(dir, "web.webp"); }},
    {"GIF", [](const auto& dir) { return Pattern(dir, "moving.gif"); }},
    {"AVIF",
     [](const auto& dir) {
       test::WriteAvifCopy(Pattern(dir, "camera.jpg"), dir / "camera.avif");
       return dir / "camera.avif";
     }},
    {"phone HEIC", [](const auto&) { return test::TestPhotoPath(test::photos::kPhoneHeic); }},
};

class RenderFootprintTest : public testing::TestWithParam<PhotoKind> {};

TEST_P(RenderFootprintTest, ARenderTakesNoMoreThanItsFootprint) {
  // Written in a child of its own, so that this process starts no thread
  // of the image library before it forks the measuring child.
  const test::TempDir dir;
  test::ValuesFromChild([&] {
    std::ofstream(dir / "photo-path") << GetParam().write(dir);
    return std::vector<long long>{};
  });
  std::string photo;
  std::getline(std::ifstream(dir / "photo-path"), photo);
  const test::TempDir out;

  const std::vector<long long> seen = test::ValuesFromChild([&] {
    constexpr rlim_t kLimited = rlim_t{1} << 40;
    const rlimit limit{kLimited, kLimited};
    if (setrlimit(RLIMIT_AS, &limit) != 0) throw std::runtime_error("setrlimit failed");
    StyleSettings style;
    style.thumb_width = 160;
    style.thumb_height = 120;
    style.thumb_type = 1;
    style.photo_quality = 90;
    const PhotoRenderer renderer(style);
    // The library and its threads as a run has them by its first photo.
    PhotoRecord warm;
    warm.SetPath(photo);
    renderer.RenderMainAndThumbnail(warm, out / "warm.jpg", out / "warm-thumb.jpg",
                                    ThumbnailSource::kSource);
    PhotoRecord record;
    record.SetPath(photo);
    const Footprint bound = renderer.FootprintOf(record, true);
    const std::int64_t mapped = StatusBytes("VmSize");
    const std::int64_t resident = StatusBytes("VmRSS");
    std::ofstream("/proc/self/clear_refs") << "5";
    const PhotoOutcome outcome = renderer.RenderMainAndThumbnail(
        record, out / "main.jpg", out / "thumb.jpg", ThumbnailSource::kSource);
    return std::vector<long long>{StatusBytes("VmPeak") - mapped, StatusBytes("VmHWM") - resident,
                                  bound.address_space, bound.memory,
                                  outcome.main_image == WriteStatus::kWritten};
  });

  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[4], 1) << "the main image was not written";
  EXPECT_LE(seen[0], seen[2]) << "address space past the footprint";
  EXPECT_LE(seen[1], seen[3]) << "memory past the footprint";
}

INSTANTIATE_TEST_SUITE_P(Kinds, RenderFootprintTest, testing::ValuesIn(kKinds), test::ByCaseName);

#endif  // __SANITIZE_ADDRESS__

}  // namespace
}  // namespace album

// How much address space and memory one photo's render takes, against the
// bound the photo pass admits it by: each render runs in a fresh child held
// to an address-space limit (so the allocator and the thread stacks are set
// up as under any limit), which measures the peak it reached past where it
// started. Prints one line per photo; a ratio above 1 is a bound that does
// not hold.
//   render_footprint [PHOTO ...]   (no photos: a generated set of every kind)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include <vips/vips8>

#include "bench/bench_support.h"
#include "core/photo_record.h"
#include "core/photo_renderer.h"
#include "core/platform/imaging.h"
#include "core/platform/imaging_library.h"
#include "core/style_settings.h"

namespace album::bench {
namespace {

namespace fs = std::filesystem;
using vips::VImage;

// A field of /proc/self/status, in bytes.
std::int64_t StatusBytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key + ":", 0) == 0) return std::atoll(line.c_str() + key.size() + 1) * 1024;
  }
  return -1;
}

struct Measured {
  std::int64_t address_space = 0;  // peak past the start
  std::int64_t resident = 0;       // peak past the start
  std::int64_t bound_address_space = 0;
  std::int64_t bound_memory = 0;
  int main_status = 0;
  int thumb_status = 0;
};

StyleSettings Style(bool ring) {
  StyleSettings settings;
  settings.thumb_width = kThumbWidth;
  settings.thumb_height = kThumbHeight;
  settings.thumb_type = 1;
  settings.thumb_style = ring ? 9 : 0;
  settings.photo_quality = kQuality;
  return settings;
}

// Renders `photo` as the photo pass does, in a child; what it took.
Measured MeasureInChild(const std::string& photo, ThumbnailSource source) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) std::abort();
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipe_fds[0]);
    constexpr rlim_t kLimited = rlim_t{1} << 40;
    const rlimit limit{kLimited, kLimited};
    setrlimit(RLIMIT_AS, &limit);
    StartImagingLibrary();
    const PhotoRenderer renderer(Style(false));
    const std::string scratch = ScratchFolder().string() + "/child" + std::to_string(getpid());
    fs::create_directories(scratch);
    // The library, its threads and the allocator as a run has them by the
    // first photo.
    {
      const std::string warm = scratch + "/warm.jpg";
      VImage::black(64, 48, VImage::option()->set("bands", 3)).jpegsave(warm.c_str());
      PhotoRecord record;
      record.SetPath(warm);
      renderer.RenderMainAndThumbnail(record, scratch + "/w0.jpg", scratch + "/w1.jpg", source);
    }
    Measured measured;
    PhotoRecord record;
    record.SetPath(photo);
    const Footprint bound = renderer.FootprintOf(record, true);
    measured.bound_address_space = bound.address_space;
    measured.bound_memory = bound.memory;
    const std::int64_t size = StatusBytes("VmSize");
    const std::int64_t rss = StatusBytes("VmRSS");
    std::ofstream("/proc/self/clear_refs") << "5";
    const PhotoOutcome outcome = renderer.RenderMainAndThumbnail(record, scratch + "/main.jpg",
                                                                 scratch + "/thumb.jpg", source);
    measured.address_space = StatusBytes("VmPeak") - size;
    measured.resident = StatusBytes("VmHWM") - rss;
    measured.main_status = static_cast<int>(outcome.main_image);
    measured.thumb_status = static_cast<int>(outcome.thumbnail);
    if (write(pipe_fds[1], &measured, sizeof measured) != sizeof measured) _exit(1);
    _exit(0);
  }
  close(pipe_fds[1]);
  Measured measured;
  const bool got = read(pipe_fds[0], &measured, sizeof measured) == sizeof measured;
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!got) measured.main_status = -1;
  return measured;
}

// A picture of gradients and fine stripes, hard on every coder.
VImage Pattern(int width, int height, int bands) {
  const VImage xy = VImage::xyz(width, height);
  const VImage x = xy[0];
  const VImage y = xy[1];
  VImage picture = x.linear(255.0 / width, 0)
                       .bandjoin(y.linear(255.0 / height, 0))
                       .bandjoin(((x + y) % 16) * 16)
                       .cast(VIPS_FORMAT_UCHAR);
  if (bands == 4) picture = picture.bandjoin((x % 255).cast(VIPS_FORMAT_UCHAR));
  return picture.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

struct Generated {
  std::string name;
  std::function<void(const std::string&)> write;
};

// Writes each photo and adds its path to the list file as soon as it stands.
void WriteGeneratedSet(const std::string& folder, const std::string& list);

// Writes the set in a child, so that this process never starts the image
// library's threads before it forks the measuring children.
std::vector<std::string> GeneratedSet() {
  const std::string folder = ScratchFolder().string() + "/photos";
  const std::string list = ScratchFolder().string() + "/photos.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    if (VIPS_INIT("render_footprint") != 0) _exit(1);
    WriteGeneratedSet(folder, list);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::vector<std::string> paths;
  std::ifstream in(list);
  for (std::string path; std::getline(in, path);) paths.push_back(path);
  return paths;
}

void WriteGeneratedSet(const std::string& folder, const std::string& list) {
  const auto oriented = [](VImage image, int orientation) {
    image = image.copy();
    image.set(VIPS_META_ORIENTATION, orientation);
    return image;
  };
  std::vector<Generated> kinds;
  for (const auto& [label, w, h] : std::vector<std::tuple<std::string, int, int>>{
           {"1mp", 1200, 900}, {"12mp", 4000, 3000}, {"48mp", 8000, 6000}, {"pano", 16000, 1000}}) {
    const int width = w, height = h;
    const std::string size = label;
    kinds.push_back(
        {size + "-baseline.jpg", [=](const std::string& out) {
           Pattern(width, height, 3).jpegsave(out.c_str(), VImage::option()->set("Q", 85));
         }});
    kinds.push_back({size + "-444.jpg", [=](const std::string& out) {
                       Pattern(width, height, 3)
                           .jpegsave(out.c_str(),
                                     VImage::option()->set("Q", 95)->set(
                                         "subsample_mode", VIPS_FOREIGN_SUBSAMPLE_OFF));
                     }});
    kinds.push_back({size + "-progressive.jpg", [=](const std::string& out) {
                       Pattern(width, height, 3)
                           .jpegsave(out.c_str(),
                                     VImage::option()
                                         ->set("Q", 95)
                                         ->set("interlace", true)
                                         ->set("subsample_mode", VIPS_FOREIGN_SUBSAMPLE_OFF));
                     }});
    for (const int orientation : {3, 6}) {
      kinds.push_back(
          {size + "-turned" + std::to_string(orientation) + ".jpg", [=](const std::string& out) {
             oriented(Pattern(width, height, 3), orientation)
                 .jpegsave(out.c_str(), VImage::option()->set("Q", 85));
           }});
    }
    kinds.push_back({size + "-turned6-progressive.jpg", [=](const std::string& out) {
                       oriented(Pattern(width, height, 3), 6)
                           .jpegsave(out.c_str(),
                                     VImage::option()->set("Q", 95)->set("interlace", true));
                     }});
    kinds.push_back({size + "-rgba.png", [=](const std::string& out) {
                       Pattern(width, height, 4).pngsave(out.c_str());
                     }});
    kinds.push_back(
        {size + "-interlaced.png", [=](const std::string& out) {
           Pattern(width, height, 4).pngsave(out.c_str(), VImage::option()->set("interlace", true));
         }});
    kinds.push_back({size + "-16bit.png", [=](const std::string& out) {
                       (Pattern(width, height, 3).cast(VIPS_FORMAT_USHORT) * 256)
                           .cast(VIPS_FORMAT_USHORT)
                           .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16))
                           .pngsave(out.c_str());
                     }});
    kinds.push_back({size + "-strip.tif", [=](const std::string& out) {
                       Pattern(width, height, 4).tiffsave(out.c_str());
                     }});
    kinds.push_back({size + "-tiled.tif", [=](const std::string& out) {
                       Pattern(width, height, 3)
                           .tiffsave(out.c_str(), VImage::option()
                                                      ->set("tile", true)
                                                      ->set("tile_width", 512)
                                                      ->set("tile_height", 512));
                     }});
    kinds.push_back({size + "-alpha.webp", [=](const std::string& out) {
                       Pattern(width, height, 4).webpsave(out.c_str());
                     }});
    kinds.push_back({size + ".gif", [=](const std::string& out) {
                       Pattern(width, height, 3).gifsave(out.c_str());
                     }});
    kinds.push_back(
        {size + ".heif", [=](const std::string& out) {
           Pattern(width, height, 3)
               .heifsave(out.c_str(),
                         VImage::option()->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_HEVC));
         }});
    kinds.push_back(
        {size + "-alpha.heif", [=](const std::string& out) {
           Pattern(width, height, 4)
               .heifsave(out.c_str(),
                         VImage::option()->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_HEVC));
         }});
    kinds.push_back({size + ".avif", [=](const std::string& out) {
                       Pattern(width, height, 3)
                           .heifsave(out.c_str(),
                                     VImage::option()
                                         ->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_AV1)
                                         ->set("effort", 0));
                     }});
  }
  fs::create_directories(folder);
  std::ofstream out(list);
  for (const Generated& kind : kinds) {
    const std::string path = folder + "/" + kind.name;
    try {
      kind.write(path);
      out << path << std::endl;
    } catch (const vips::VError& error) {
      std::fprintf(stderr, "cannot make %s: %s\n", kind.name.c_str(), error.what());
    }
  }
}

void Report(const std::string& photo, ThumbnailSource source) {
  const Measured m = MeasureInChild(photo, source);
  constexpr double kMiBytes = 1024.0 * 1024.0;
  const double ratioAs =
      m.bound_address_space > 0 ? static_cast<double>(m.address_space) / m.bound_address_space : 0;
  const double ratioMem = m.bound_memory > 0 ? static_cast<double>(m.resident) / m.bound_memory : 0;
  std::printf("%-34s %-6s %8.1f %8.1f %5.2f%s | %8.1f %8.1f %5.2f%s  st=%d/%d\n",
              fs::path(photo).filename().c_str(),
              source == ThumbnailSource::kSource ? "source" : "main", m.address_space / kMiBytes,
              m.bound_address_space / kMiBytes, ratioAs, ratioAs > 1 ? " !!" : "   ",
              m.resident / kMiBytes, m.bound_memory / kMiBytes, ratioMem,
              ratioMem > 1 ? " !!" : "   ", m.main_status, m.thumb_status);
  std::fflush(stdout);
}

}  // namespace
}  // namespace album::bench

int main(int argc, char** argv) {
  std::vector<std::string> photos(argv + 1, argv + argc);
  if (photos.empty()) photos = album::bench::GeneratedSet();
  std::printf("%-34s %-6s %8s %8s %5s    | %8s %8s %5s\n", "photo", "thumb", "AS MiB", "bound",
              "ratio", "RSS MiB", "bound", "ratio");
  for (const std::string& photo : photos) {
    for (const auto source :
         {album::ThumbnailSource::kSource, album::ThumbnailSource::kMainImage}) {
      album::bench::Report(photo, source);
    }
  }
  return 0;
}

// Whole stripalbum runs (thumbnails asked) of four albums, without a limit
// and under limits that leave plenty of room, to show that the handling of
// limits costs nothing where they are not tight:
//   - 16 HEIF and AVIF photos of 12 MP;
//   - 12 photos of 24 and 48 MP, some progressive, some turned by EXIF;
//   - 8 progressive photos of 48 MP;
//   - 200 photos of 640 x 480.
// Each album runs on every processor without a limit, on one processor
// without a limit, under `ulimit -v` of 4 GB, and in a memory control group
// of 2 GiB of its own (where this process may make one), in rotating order
// each round. Printed: the medians of wall clock and processor time, and
// their ratios to the run without a limit on every processor.
//   build/bench/limits_bench [ROUNDS [PROGRAMS]]   (3 rounds by default;
//   PROGRAMS: the folder of another build's programs, to compare builds;
//   photos are made once, into bench-photos beside this build's programs)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include <vips/vips8>

#include "bench/bench_support.h"
#include "bench/photo_like.h"
#include "core/build_settings.h"
#include "core/platform/processors.h"

namespace album::bench {
namespace {

namespace fs = std::filesystem;
using vips::VImage;

void SaveHeif(const VImage& image, const std::string& path, VipsForeignHeifCompression codec) {
  image.heifsave(path.c_str(),
                 VImage::option()->set("compression", codec)->set("Q", 60)->set("effort", 0));
}

struct Album {
  std::string name;
  std::vector<std::string> photos;
};

std::vector<Album> Albums() {
  vips_init("limits_bench");
  Album heif{"16 HEIF/AVIF of 12 MP", {}};
  for (int i = 0; i < 2; ++i) {
    const std::string n = std::to_string(i);
    heif.photos.push_back(BenchPhoto("heic" + n + ".heic", [](const std::string& path) {
      SaveHeif(PhotoLike(4032, 3024), path, VIPS_FOREIGN_HEIF_COMPRESSION_HEVC);
    }));
    heif.photos.push_back(BenchPhoto("avif" + n + ".avif", [](const std::string& path) {
      SaveHeif(PhotoLike(4032, 3024), path, VIPS_FOREIGN_HEIF_COMPRESSION_AV1);
    }));
  }
  for (int copy = 1; copy < 4; ++copy) {
    for (int i = 0; i < 4; ++i) heif.photos.push_back(heif.photos[i]);
  }
  Album large{"12 of 24 and 48 MP", {}};
  for (int i = 0; i < 12; ++i) {
    const bool big = i % 2 == 1;
    const bool progressive = i % 4 == 1 || i % 4 == 2;
    const bool turned = i % 3 == 0;
    large.photos.push_back(
        BenchPhoto("large" + std::to_string(i) + ".jpg", [&](const std::string& path) {
          SavePhotoJpeg(big ? PhotoLike(8000, 6000) : PhotoLike(5657, 4243), path, progressive,
                        turned);
        }));
  }
  Album progressive{"8 progressive of 48 MP", {}};
  for (int i = 0; i < 8; ++i) {
    progressive.photos.push_back(BenchPhoto(
        "progressive" + std::to_string(i) + ".jpg",
        [](const std::string& path) { SavePhotoJpeg(PhotoLike(8000, 6000), path, true, false); }));
  }
  Album small{"200 of 640 x 480", {}};
  for (int i = 0; i < 200; ++i) {
    small.photos.push_back(BenchPhoto(
        "small" + std::to_string(i) + ".jpg",
        [](const std::string& path) { SavePhotoJpeg(PhotoLike(640, 480), path, false, false); }));
  }
  return {heif, large, progressive, small};
}

// A memory control group of its own, removed when the object goes; none
// where this process may not make one.
class MemoryGroup {
 public:
  explicit MemoryGroup(long long bytes) {
    const std::string name = "album-limits-bench-" + std::to_string(getpid());
    const bool unified = fs::exists("/sys/fs/cgroup/cgroup.controllers");
    const std::string folder = (unified ? "/sys/fs/cgroup/" : "/sys/fs/cgroup/memory/") + name;
    if (mkdir(folder.c_str(), 0755) != 0) return;
    folder_ = folder;
    const std::string limit = std::to_string(bytes);
    if (!Write(unified ? "memory.max" : "memory.limit_in_bytes", limit)) folder_.clear();
    if (unified) Write("memory.swap.max", "0");
  }
  ~MemoryGroup() {
    if (!folder_.empty()) rmdir(folder_.c_str());
  }

  bool available() const { return !folder_.empty(); }
  // For a forked child: moves it into the group.
  bool Join() const { return Write("cgroup.procs", std::to_string(getpid())); }

 private:
  bool Write(const std::string& file, const std::string& value) const {
    std::ofstream out(folder_ + "/" + file);
    out << value << '\n';
    out.flush();
    return static_cast<bool>(out);
  }

  std::string folder_;
};

struct Condition {
  std::string name;
  bool one_processor = false;
  std::optional<rlim_t> address_space;
  const MemoryGroup* group = nullptr;
};

struct Figures {
  double wall = 0;
  double cpu = 0;
  int exit_code = -1;
};

Figures RunAlbum(const Album& album, const Condition& condition, const std::string& programs) {
  const fs::path folder = ScratchFolder() / "run";
  fs::remove_all(folder);
  fs::create_directories(folder / "album");
  const std::string config = folder / "config.xml";
  std::ofstream(config) << ConfigurationXml(album.photos);
  const std::string program = programs + "/stripalbum";
  const std::string output = folder / "album/album.xml";
  std::optional<OneProcessorScope> one;
  if (condition.one_processor) one.emplace();
  const double start = WallSeconds();
  const pid_t pid = fork();
  if (pid == 0) {
    if (condition.group != nullptr && !condition.group->Join()) _exit(126);
    if (condition.address_space) {
      const rlimit bound{*condition.address_space, *condition.address_space};
      if (setrlimit(RLIMIT_AS, &bound) != 0) _exit(126);
    }
    execl(program.c_str(), program.c_str(), std::string(kLaunchToken).c_str(), config.c_str(),
          output.c_str(), "1", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return {};
  const auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + time.tv_usec * 1e-6;
  };
  return {WallSeconds() - start, seconds(usage.ru_utime) + seconds(usage.ru_stime),
          WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace
}  // namespace album::bench

int main(int argc, char** argv) {
  using namespace album::bench;
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::string programs = argc > 2 ? argv[2] : ALBUM_BIN_DIR;
  const std::vector<Album> albums = Albums();
  const MemoryGroup group(2LL << 30);
  std::vector<Condition> conditions = {{"no limit", false, std::nullopt, nullptr},
                                       {"one processor", true, std::nullopt, nullptr},
                                       {"ulimit -v 4 GB", false, 4000000000ULL, nullptr}};
  if (group.available()) {
    conditions.push_back({"2 GiB group", false, std::nullopt, &group});
  } else {
    std::fprintf(stderr, "limits_bench: no memory group could be made; that column is left out\n");
  }
  std::printf("%s: %d processors, %d rounds, medians\n", programs.c_str(),
              album::UsableProcessorCount(), rounds);
  std::printf("%-24s %-16s %8s %8s %9s %9s\n", "album", "run", "wall s", "cpu s", "wall ratio",
              "cpu ratio");
  for (const Album& album : albums) {
    std::map<std::string, std::vector<double>> wall;
    std::map<std::string, std::vector<double>> cpu;
    for (int round = 0; round < rounds; ++round) {
      // Rotated, so that a change in the machine's load tilts no ratio.
      for (std::size_t k = 0; k < conditions.size(); ++k) {
        const Condition& condition = conditions[(k + round) % conditions.size()];
        const Figures figures = RunAlbum(album, condition, programs);
        if (figures.exit_code != 0) {
          std::fprintf(stderr, "limits_bench: %s, %s ended with %d\n", album.name.c_str(),
                       condition.name.c_str(), figures.exit_code);
        }
        wall[condition.name].push_back(figures.wall);
        cpu[condition.name].push_back(figures.cpu);
      }
    }
    const double baseWall = Median(wall["no limit"]);
    const double baseCpu = Median(cpu["no limit"]);
    for (const Condition& condition : conditions) {
      const double w = Median(wall[condition.name]);
      const double c = Median(cpu[condition.name]);
      std::printf("%-24s %-16s %8.2f %8.2f %9.2f %9.2f\n", album.name.c_str(),
                  condition.name.c_str(), w, c, w / baseWall, c / baseCpu);
    }
  }
  return 0;
}

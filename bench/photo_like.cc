/*
 * Synthesizes noisy pictures, saves them as JPEG and keeps finished files in a folder that
 * outlives the process, so later runs reuse them.
 */
#include "bench/photo_like.h"

#include <cstdio>
#include <filesystem>

namespace album::bench {

namespace fs = std::filesystem;
using vips::VImage;

VImage PhotoLike(int width, int height) {
  const VImage noise = VImage::gaussnoise(width, height, VImage::option()->set("sigma", 60));
  const VImage xy = VImage::xyz(width, height);
  // The noise has a mean of 128 by default, so halving it gives about 64, and the ramp adds up to
  // 127: red averages from 64 to 191 across the width.
  const VImage red = noise.gaussblur(1.2) * 0.5 + xy[0] * (127.0 / width);
  const VImage green = noise.gaussblur(3.0) * 0.5 + xy[1] * (127.0 / height);
  const VImage blue = noise * 0.3 + 90;
  return red.bandjoin(green)
      .bandjoin(blue)
      .cast(VIPS_FORMAT_UCHAR)
      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

std::string BenchPhoto(const std::string& name,
                       const std::function<void(const std::string&)>& make) {
  const fs::path folder = fs::path(ALBUM_BIN_DIR).parent_path() / "bench-photos";
  fs::create_directories(folder);
  const std::string path = folder / name;
  if (!fs::exists(path)) {
    std::fprintf(stderr, "making %s\n", name.c_str());
    // Written under another name and then renamed, so an interrupted run leaves no partial file
    // that the check above would accept. The makers must not choose a format by the path's suffix.
    make(path + ".new");
    fs::rename(path + ".new", path);
  }
  return path;
}

void SavePhotoJpeg(VImage image, const std::string& path, bool progressive, bool turned) {
  if (turned) image.set(VIPS_META_ORIENTATION, 6);
  // Metadata is written only where it holds the orientation.
  image.jpegsave(
      path.c_str(),
      VImage::option()->set("Q", 90)->set("interlace", progressive)->set("strip", !turned));
}

}  // namespace album::bench

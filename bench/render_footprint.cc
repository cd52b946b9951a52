// How much address space and memory one photo's render takes, against the
// bound the photo pass admits it by, for every format a photo is read in,
// over sizes and shapes: each render runs in a fresh child held to an
// address-space limit (MeasureRender), its main image and thumbnail as the
// photo pass makes them, the thumbnail from the source or from the main
// image. Prints measured / bound for both figures: a ratio above 1 is a
// bound that does not hold ("!!"), one below 0.5 for a photo of 1 MP or
// more a bound that is not close ("lo"). A photo whose header lies about its
// size is marked "lies": its bound is reckoned from the size it claims.
//   render_footprint [--photos FOLDER] [PHOTO ...]
// With no photos, a generated set of every kind, written into FOLDER (kept
// there, and taken from there when it holds the set already) or into a
// scratch folder.
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include <vips/vips8>

#include "bench/bench_support.h"
#include "bench/heif_grid.h"
#include "core/photo_renderer.h"
#include "core/render_probe.h"
#include "core/style_settings.h"

namespace album::bench {
namespace {

namespace fs = std::filesystem;
using vips::VImage;

StyleSettings Style() {
  StyleSettings settings;
  settings.thumb_width = kThumbWidth;
  settings.thumb_height = kThumbHeight;
  settings.thumb_type = 1;
  settings.thumb_style = 0;
  settings.photo_quality = kQuality;
  return settings;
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

VImage Oriented(VImage image, int orientation) {
  image = image.copy();
  image.set(VIPS_META_ORIENTATION, orientation);
  return image;
}

VImage Sixteen(const VImage& picture) {
  return (picture.cast(VIPS_FORMAT_USHORT) * 257)
      .cast(VIPS_FORMAT_USHORT)
      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16));
}

VImage Cmyk(const VImage& picture) {
  return picture.bandjoin(picture[0])
      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_CMYK));
}

// `frames` copies of `picture` one above the other, as the pages of a
// multi-page or animated file.
VImage Pages(const VImage& picture, int frames) {
  std::vector<VImage> pages(static_cast<std::size_t>(frames), picture);
  VImage stacked = VImage::arrayjoin(pages, VImage::option()->set("across", 1));
  stacked.set(VIPS_META_PAGE_HEIGHT, picture.height());
  stacked.set("delay", std::vector<int>(static_cast<std::size_t>(frames), 100));
  return stacked;
}

// A TIFF of `picture` in strips of `rowsPerStrip` rows, deflated, written
// with libtiff (libvips picks the strip height itself).
void WriteTiffStrips(const VImage& picture, const std::string& out, int rowsPerStrip) {
  TIFF* tiff = TIFFOpen(out.c_str(), "w");
  if (tiff == nullptr) throw std::runtime_error("cannot write " + out);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, picture.width());
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, picture.height());
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, picture.bands());
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
  const VImage memory = picture.copy_memory();
  std::size_t size = 0;
  auto* pixels = static_cast<std::uint8_t*>(memory.write_to_memory(&size));
  const std::size_t row = static_cast<std::size_t>(picture.width()) * picture.bands();
  for (int y = 0; y < picture.height(); ++y) {
    TIFFWriteScanline(tiff, pixels + row * static_cast<std::size_t>(y), static_cast<uint32_t>(y));
  }
  g_free(pixels);
  TIFFClose(tiff);
}

// A BMP of `picture` (3 or 4 bands): 24 bits a pixel, or 32 with an alpha
// band in bit fields, its rows bottom-up or top-down.
void WriteBmp(const VImage& picture, const std::string& out, bool topDown) {
  const bool alpha = picture.bands() == 4;
  const int bytes = alpha ? 4 : 3;
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(picture.width()) * bytes + 3) / 4 * 4;
  const std::uint32_t infoBytes = alpha ? 108 : 40;
  std::string file = "BM";
  const auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) file.push_back(static_cast<char>(value >> (8 * i)));
  };
  const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(picture.height());
  put(14 + infoBytes + pixelBytes, 4);
  put(0, 4);
  put(14 + infoBytes, 4);
  put(infoBytes, 4);
  put(static_cast<std::uint32_t>(picture.width()), 4);
  put(static_cast<std::uint32_t>(topDown ? -picture.height() : picture.height()), 4);
  put(1, 2);
  put(bytes * 8, 2);
  put(alpha ? 3 : 0, 4);
  put(pixelBytes, 4);
  put(2835, 4);
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  if (alpha) {
    for (const std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) {
      put(mask, 4);
    }
    put(0x73524742, 4);  // "sRGB"
    for (int i = 0; i < 12; ++i) put(0, 4);
  }
  const VImage memory = picture.copy_memory();
  std::size_t size = 0;
  auto* pixels = static_cast<std::uint8_t*>(memory.write_to_memory(&size));
  std::string row(rowBytes, '\0');
  for (int line = 0; line < picture.height(); ++line) {
    const int y = topDown ? line : picture.height() - 1 - line;
    const std::uint8_t* source =
        pixels + static_cast<std::size_t>(y) * picture.width() * picture.bands();
    for (int x = 0; x < picture.width(); ++x, source += picture.bands()) {
      // Blue, green, red, alpha in the file.
      row[x * bytes] = static_cast<char>(source[2]);
      row[x * bytes + 1] = static_cast<char>(source[1]);
      row[x * bytes + 2] = static_cast<char>(source[0]);
      if (alpha) row[x * bytes + 3] = static_cast<char>(source[3]);
    }
    file += row;
  }
  g_free(pixels);
  std::ofstream(out, std::ios::binary) << file;
}

// The first `bytes` of the file at `in`, at `out`: a header that claims
// the whole picture, over a few of its rows.
void WriteCutShort(const std::string& in, const std::string& out, std::uintmax_t bytes) {
  std::ifstream source(in, std::ios::binary);
  std::string kept(static_cast<std::size_t>(std::min(bytes, fs::file_size(in))), '\0');
  source.read(kept.data(), static_cast<std::streamsize>(kept.size()));
  std::ofstream(out, std::ios::binary) << kept;
}

struct Kind {
  std::string name;
  std::function<void(const std::string&)> write;
};

void AddSizedKinds(std::vector<Kind>& kinds, const std::string& size, int w, int h) {
  const auto add = [&](const std::string& name, std::function<void(const std::string&)> write) {
    kinds.push_back({size + "-" + name, std::move(write)});
  };
  const auto jpeg = [](const VImage& image, const std::string& out, bool progressive,
                       bool subsample) {
    image.jpegsave(out.c_str(),
                   VImage::option()
                       ->set("Q", 90)
                       ->set("interlace", progressive)
                       ->set("subsample_mode",
                             subsample ? VIPS_FOREIGN_SUBSAMPLE_ON : VIPS_FOREIGN_SUBSAMPLE_OFF));
  };
  add("baseline.jpg", [=](auto& out) { jpeg(Pattern(w, h, 3), out, false, true); });
  add("444.jpg", [=](auto& out) { jpeg(Pattern(w, h, 3), out, false, false); });
  add("progressive.jpg", [=](auto& out) { jpeg(Pattern(w, h, 3), out, true, true); });
  add("progressive444.jpg", [=](auto& out) { jpeg(Pattern(w, h, 3), out, true, false); });
  add("cmyk.jpg", [=](auto& out) { jpeg(Cmyk(Pattern(w, h, 3)), out, false, false); });
  add("turned3.jpg", [=](auto& out) { jpeg(Oriented(Pattern(w, h, 3), 3), out, false, true); });
  add("turned6.jpg", [=](auto& out) { jpeg(Oriented(Pattern(w, h, 3), 6), out, false, true); });
  add("turned6-progressive.jpg",
      [=](auto& out) { jpeg(Oriented(Pattern(w, h, 3), 6), out, true, false); });
  add("rgb.png", [=](auto& out) { Pattern(w, h, 3).pngsave(out.c_str()); });
  add("rgba.png", [=](auto& out) { Pattern(w, h, 4).pngsave(out.c_str()); });
  add("16bit.png", [=](auto& out) { Sixteen(Pattern(w, h, 3)).pngsave(out.c_str()); });
  add("interlaced.png", [=](auto& out) {
    Pattern(w, h, 4).pngsave(out.c_str(), VImage::option()->set("interlace", true));
  });
  add("interlaced16.png", [=](auto& out) {
    Sixteen(Pattern(w, h, 3)).pngsave(out.c_str(), VImage::option()->set("interlace", true));
  });
  add("palette.png", [=](auto& out) {
    Pattern(w, h, 3).pngsave(out.c_str(), VImage::option()->set("palette", true));
  });
  add("strips.tif", [=](auto& out) { Pattern(w, h, 4).tiffsave(out.c_str()); });
  add("one-strip.tif", [=](auto& out) { WriteTiffStrips(Pattern(w, h, 3), out, h); });
  add("tiled.tif", [=](auto& out) {
    Pattern(w, h, 3).tiffsave(
        out.c_str(),
        VImage::option()->set("tile", true)->set("tile_width", 512)->set("tile_height", 512));
  });
  add("16bit.tif", [=](auto& out) { Sixteen(Pattern(w, h, 3)).tiffsave(out.c_str()); });
  add("cmyk.tif", [=](auto& out) { Cmyk(Pattern(w, h, 3)).tiffsave(out.c_str()); });
  add("pages.tif", [=](auto& out) {
    Pages(Pattern(w, h, 3), 3).tiffsave(out.c_str(), VImage::option()->set("page_height", h));
  });
  add("lossy-alpha.webp", [=](auto& out) { Pattern(w, h, 4).webpsave(out.c_str()); });
  add("lossless.webp", [=](auto& out) {
    Pattern(w, h, 3).webpsave(out.c_str(), VImage::option()->set("lossless", true));
  });
  add("animated.webp", [=](auto& out) { Pages(Pattern(w, h, 4), 3).webpsave(out.c_str()); });
  add("still.gif", [=](auto& out) { Pattern(w, h, 3).gifsave(out.c_str()); });
  add("animated.gif", [=](auto& out) { Pages(Pattern(w, h, 4), 3).gifsave(out.c_str()); });
  const auto heif = [](const VImage& image, const std::string& out, bool av1) {
    image.heifsave(out.c_str(), VImage::option()
                                    ->set("compression", av1 ? VIPS_FOREIGN_HEIF_COMPRESSION_AV1
                                                             : VIPS_FOREIGN_HEIF_COMPRESSION_HEVC)
                                    ->set("effort", 0));
  };
  add("hevc.heic", [=](auto& out) { heif(Pattern(w, h, 3), out, false); });
  add("hevc-alpha.heic", [=](auto& out) { heif(Pattern(w, h, 4), out, false); });
  add("hevc-grid.heic", [=](auto& out) { WriteHeifGrid(Pattern(w, h, 3), out, 512); });
  add("av1.avif", [=](auto& out) { heif(Pattern(w, h, 3), out, true); });
  add("av1-alpha.avif", [=](auto& out) { heif(Pattern(w, h, 4), out, true); });
  add("bottom-up24.bmp", [=](auto& out) { WriteBmp(Pattern(w, h, 3), out, false); });
  add("top-down24.bmp", [=](auto& out) { WriteBmp(Pattern(w, h, 3), out, true); });
  add("bottom-up32.bmp", [=](auto& out) { WriteBmp(Pattern(w, h, 4), out, false); });
  add("top-down32.bmp", [=](auto& out) { WriteBmp(Pattern(w, h, 4), out, true); });
}

std::vector<Kind> Kinds() {
  std::vector<Kind> kinds;
  AddSizedKinds(kinds, "1mp", 1200, 900);
  AddSizedKinds(kinds, "12mp", 4000, 3000);
  AddSizedKinds(kinds, "48mp", 8000, 6000);
  // Slivers as wide or as tall as a JPEG file holds, in the formats that
  // hold them.
  for (const auto& [name, w, h] :
       std::vector<std::tuple<std::string, int, int>>{{"wide", 65500, 2}, {"tall", 2, 65500}}) {
    const int width = w;
    const int height = h;
    kinds.push_back(
        {name + ".jpg", [=](auto& out) { Pattern(width, height, 3).jpegsave(out.c_str()); }});
    kinds.push_back(
        {name + ".png", [=](auto& out) { Pattern(width, height, 4).pngsave(out.c_str()); }});
    kinds.push_back(
        {name + "-interlaced.png", [=](auto& out) {
           Pattern(width, height, 4).pngsave(out.c_str(), VImage::option()->set("interlace", true));
         }});
    kinds.push_back(
        {name + ".tif", [=](auto& out) { Pattern(width, height, 3).tiffsave(out.c_str()); }});
    kinds.push_back(
        {name + ".gif", [=](auto& out) { Pattern(width, height, 3).gifsave(out.c_str()); }});
    kinds.push_back({name + "-turned6.jpg", [=](auto& out) {
                       Oriented(Pattern(width, height, 3), 6).jpegsave(out.c_str());
                     }});
  }
  // Headers that claim a 12 MP picture over a few of its bytes.
  for (const std::string format : {"jpg", "png", "tif", "webp", "gif", "heic", "bmp"}) {
    kinds.push_back({"lies." + format, [=](const std::string& out) {
                       const std::string whole = out + ".whole." + format;
                       const VImage picture = Pattern(4000, 3000, 3);
                       if (format == "bmp") {
                         WriteBmp(picture, whole, false);
                       } else {
                         picture.write_to_file(whole.c_str());
                       }
                       WriteCutShort(whole, out, 64 * 1024);
                       fs::remove(whole);
                     }});
  }
  return kinds;
}

// Writes each photo that is not there yet and lists them all, in a child,
// so that this process starts no thread of the image library before it
// forks the measuring children.
std::vector<std::string> GeneratedSet(const std::string& folder) {
  fs::create_directories(folder);
  const pid_t pid = fork();
  if (pid == 0) {
    if (VIPS_INIT("render_footprint") != 0) _exit(1);
    for (const Kind& kind : Kinds()) {
      const std::string path = folder + "/" + kind.name;
      if (fs::exists(path)) continue;
      try {
        kind.write(path + ".part");
        fs::rename(path + ".part", path);
      } catch (const std::exception& error) {
        std::fprintf(stderr, "cannot make %s: %s\n", kind.name.c_str(), error.what());
        vips_error_clear();
      }
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::vector<std::string> paths;
  for (const Kind& kind : Kinds()) {
    if (fs::exists(folder + "/" + kind.name)) paths.push_back(folder + "/" + kind.name);
  }
  return paths;
}

double Ratio(std::int64_t measured, std::int64_t bound) {
  return bound > 0 ? static_cast<double>(measured) / static_cast<double>(bound) : 0;
}

// "!!" above 1, "lo" below 0.5 for a photo of 1 MP or more whose header
// tells the truth.
const char* Mark(double ratio, bool judged) {
  if (ratio > 1) return "!!";
  return judged && ratio < 0.5 ? "lo" : "  ";
}

void Report(const std::string& photo, ThumbnailSource source) {
  // A folder of its own: a thumbnail drawn from the main image must find
  // none where no main image was written.
  static int renders = 0;
  const std::string out = ScratchFolder().string() + "/out" + std::to_string(++renders);
  fs::create_directories(out);
  const std::string name = fs::path(photo).filename().string();
  const bool lies = name.starts_with("lies.");
  const bool small = name.starts_with("wide") || name.starts_with("tall");
  try {
    const MeasuredRender m = MeasureRender(photo, Style(), source, out);
    const bool judged = !lies && !small && m.bound.memory > 0;
    const double as = Ratio(m.taken.address_space, m.bound.address_space);
    const double mem = Ratio(m.taken.memory, m.bound.memory);
    std::printf("%-30s %-6s %8.1f %8.1f %5.2f %s | %8.1f %8.1f %5.2f %s  %d/%d%s\n", name.c_str(),
                source == ThumbnailSource::kSource ? "source" : "main",
                m.taken.address_space / kMiB, m.bound.address_space / kMiB, as, Mark(as, judged),
                m.taken.memory / kMiB, m.bound.memory / kMiB, mem, Mark(mem, judged),
                static_cast<int>(m.outcome.main_image), static_cast<int>(m.outcome.thumbnail),
                m.bound.memory == 0 ? "  unreadable" : (lies ? "  lies" : ""));
  } catch (const std::exception& error) {
    std::printf("%-30s %-6s not measured: %s\n", name.c_str(),
                source == ThumbnailSource::kSource ? "source" : "main", error.what());
  }
  std::fflush(stdout);
  fs::remove_all(out);
}

}  // namespace
}  // namespace album::bench

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string folder = album::bench::ScratchFolder().string() + "/photos";
  if (args.size() >= 2 && args[0] == "--photos") {
    folder = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  const std::vector<std::string> photos = args.empty() ? album::bench::GeneratedSet(folder) : args;
  std::printf("%-30s %-6s %8s %8s %5s    | %8s %8s %5s     main/thumb status\n", "photo", "thumb",
              "AS MiB", "bound", "ratio", "mem MiB", "bound", "ratio");
  for (const std::string& photo : photos) {
    for (const auto source :
         {album::ThumbnailSource::kSource, album::ThumbnailSource::kMainImage}) {
      album::bench::Report(photo, source);
    }
  }
  return 0;
}

#include "tests/support/test_photo_set.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <semaphore>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
#include <vips/vips8>

#include "tests/support/heif_boxes.h"
#include "tests/support/heif_grid.h"
#include "tests/support/test_photo_names.h"
#include "tests/support/unwritten_pixels.h"

namespace album::test {
namespace {

namespace fs = std::filesystem;
using vips::VImage;

// The scene every photo shows: red across, green down, soft blue stripes on
// the diagonal, so that a turn, a mirror or a shift shows.
VImage Scene(int width, int height) {
  const VImage xy = VImage::xyz(width, height);
  const VImage x = xy[0];
  const VImage y = xy[1];
  const VImage stripes = ((x + y) * (360.0 / 64)).sin() * 100 + 128;
  return x.linear(255.0 / width, 0)
      .bandjoin(y.linear(255.0 / height, 0))
      .bandjoin(stripes)
      .cast(VIPS_FORMAT_UCHAR);
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string Bytes(VipsBlob* blob) {
  std::size_t length = 0;
  const void* data = vips_blob_get(blob, &length);
  std::string bytes(static_cast<const char*>(data), length);
  vips_area_unref(VIPS_AREA(blob));
  return bytes;
}

std::string Jpeg(int width, int height, int orientation = 0, bool progressive = false) {
  VImage image = Scene(width, height).copy();
  if (orientation != 0) image.set(VIPS_META_ORIENTATION, orientation);
  return Bytes(
      image.jpegsave_buffer(VImage::option()->set("Q", 90)->set("interlace", progressive)));
}

std::string Heif(const VImage& image, VipsForeignHeifCompression compression) {
  return Bytes(
      image.heifsave_buffer(VImage::option()->set("compression", compression)->set("effort", 0)));
}

// HEVC encoders at once: each starts threads of its own by the dozen.
std::counting_semaphore<> encoders(16);

std::string PhoneHeic(int width, int height) {
  constexpr int kTile = 512;
  const int columns = (width + kTile - 1) / kTile;
  const int rows = (height + kTile - 1) / kTile;
  const VImage whole = Scene(width, height)
                           .embed(0, 0, columns * kTile, rows * kTile,
                                  VImage::option()->set("extend", VIPS_EXTEND_COPY))
                           .copy_memory();
  std::vector<std::future<std::string>> encoded;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      encoded.push_back(std::async(std::launch::async, [&whole, row, column] {
        encoders.acquire();
        std::string tile;
        try {
          tile = Heif(whole.extract_area(column * kTile, row * kTile, kTile, kTile),
                      VIPS_FOREIGN_HEIF_COMPRESSION_HEVC);
        } catch (...) {
          encoders.release();
          throw;
        }
        encoders.release();
        return tile;
      }));
    }
  }
  std::vector<std::string> tiles;
  for (std::future<std::string>& tile : encoded) tiles.push_back(tile.get());
  return HeifGrid(tiles, columns, width, height);
}

std::string TiffWithAlpha(int width, int height) {
  const VImage alpha =
      VImage::xyz(width, height)[0].linear(255.0 / width, 0).cast(VIPS_FORMAT_UCHAR);
  return Bytes(Scene(width, height)
                   .bandjoin(alpha)
                   .tiffsave_buffer(
                       VImage::option()->set("compression", VIPS_FOREIGN_TIFF_COMPRESSION_LZW)));
}

// Where the coded picture of a JPEG starts (past its start-of-scan
// segment) and ends (at its end-of-image marker).
std::pair<std::size_t, std::size_t> JpegScan(const std::string& jpeg) {
  const std::size_t scan = jpeg.find("\xFF\xDA");
  if (scan == std::string::npos || scan + 4 > jpeg.size()) throw std::runtime_error("no JPEG scan");
  const std::size_t length =
      static_cast<unsigned char>(jpeg[scan + 2]) << 8 | static_cast<unsigned char>(jpeg[scan + 3]);
  return {scan + 2 + length, jpeg.size() - 2};
}

// Ten bytes of the coded picture changed, spread evenly from a tenth of the
// way in; no 0xFF among them or before them, which would read as a marker.
std::string CorruptedJpeg(std::string jpeg) {
  const auto [begin, end] = JpegScan(jpeg);
  constexpr int kChanges = 10;
  const std::size_t from = begin + (end - begin) / 10;
  const std::size_t step = (end - from) / kChanges;
  const auto changed = [&](std::size_t i) { return static_cast<char>(jpeg[i] ^ 0x5a); };
  for (int k = 0; k < kChanges; ++k) {
    std::size_t at = from + k * step;
    while (jpeg[at] == '\xFF' || jpeg[at - 1] == '\xFF' || changed(at) == '\xFF') ++at;
    jpeg[at] = changed(at);
  }
  return jpeg;
}

std::string TruncatedJpeg(const std::string& jpeg) {
  const auto [begin, end] = JpegScan(jpeg);
  return jpeg.substr(0, begin + (end - begin) / 2);
}

// `heif` with a run of its coded picture overwritten where its decoder
// hides the damage: it writes the rest of the picture and leaves part of it
// unwritten, as it does with some damaged photos. Most runs derail the
// decoder into writing the whole picture, wrong; the first run on from a
// tenth of the way in that does not is taken.
std::string DamagedHeif(const std::string& heif) {
  const HeifPicture picture = ReadHeifPicture(heif);
  constexpr std::size_t kRun = 32;
  constexpr std::size_t kStep = 16;
  const fs::path candidate =
      fs::temp_directory_path() / ("album-damaged-" + std::to_string(getpid()) + ".heic");
  for (std::size_t at = picture.offset + picture.length / 10;
       at + kRun <= picture.offset + picture.length; at += kStep) {
    std::string damaged = heif;
    damaged.replace(at, kRun, kRun, '\xFF');
    Write(candidate, damaged);
    const bool hidden = LeavesPixelsUnwritten(candidate.string());
    fs::remove(candidate);
    if (hidden) return damaged;
  }
  throw std::runtime_error("no damage of the HEIC that its decoder hides");
}

std::string TruncatedHeif(const std::string& heif) {
  const HeifPicture picture = ReadHeifPicture(heif);
  return heif.substr(0, picture.offset + picture.length / 2);
}

// A photo of the set: its name and how its bytes are made.
struct Recipe {
  std::string name;
  std::function<std::string()> make;
};

std::vector<Recipe> Recipes() {
  const auto smallHeic = [] { return Heif(Scene(640, 426), VIPS_FOREIGN_HEIF_COMPRESSION_HEVC); };
  std::vector<Recipe> recipes = {
      {photos::kCamera12Mp, [] { return Jpeg(4000, 3000); }},
      {photos::kCamera48Mp, [] { return Jpeg(8000, 6000); }},
      {photos::kProgressive12Mp, [] { return Jpeg(4000, 3000, 0, true); }},
      {photos::kTurned12Mp, [] { return Jpeg(4000, 3000, 6); }},
      {photos::kPanorama, [] { return Jpeg(12000, 2000); }},
      {photos::kCamera3Mp, [] { return Jpeg(2048, 1536); }},
      {photos::kSmall, [] { return Jpeg(640, 480); }},
      {photos::kStrip, [] { return Jpeg(636, 227); }},
      {photos::kTiny, [] { return Jpeg(100, 68); }},
      {photos::kPhoneHeic, [] { return PhoneHeic(4032, 3024); }},
      {photos::kTiledHeic, [] { return PhoneHeic(1000, 700); }},
      {photos::kSmallHeic, smallHeic},
      {photos::kCameraAvif,
       [] { return Heif(Scene(3264, 2448), VIPS_FOREIGN_HEIF_COMPRESSION_AV1); }},
      {photos::kSmallAvif, [] { return Heif(Scene(640, 480), VIPS_FOREIGN_HEIF_COMPRESSION_AV1); }},
      {photos::kTiffWithAlpha, [] { return TiffWithAlpha(635, 348); }},
      {photos::kCorrupted12Mp, [] { return CorruptedJpeg(Jpeg(4000, 3000)); }},
      {photos::kTruncated12Mp, [] { return TruncatedJpeg(Jpeg(4000, 3000)); }},
      {photos::kDamagedHeic, [=] { return DamagedHeif(smallHeic()); }},
      {photos::kTruncatedHeic, [=] { return TruncatedHeif(smallHeic()); }},
  };
  for (int orientation = 1; orientation <= 8; ++orientation) {
    recipes.push_back(
        {photos::Oriented(orientation), [orientation] { return Jpeg(600, 450, orientation); }});
  }
  return recipes;
}

}  // namespace

void MakeTestPhotoSet(const std::string& folder) {
  if (VIPS_INIT("make_test_photos") != 0) throw std::runtime_error("libvips did not start");
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::vector<std::future<void>> made;
  std::string names;
  for (Recipe& recipe : Recipes()) {
    names += recipe.name + "\n";
    made.push_back(std::async(std::launch::async, [&folder, recipe = std::move(recipe)] {
      Write(fs::path(folder) / recipe.name, recipe.make());
    }));
  }
  for (std::future<void>& photo : made) photo.get();
  Write(fs::path(folder) / kTestPhotoSetMade, names);
}

}  // namespace album::test

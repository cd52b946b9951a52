// A render takes no more than its footprint, the bound it is let in by:
// measured in a fresh child held to an address-space limit (MeasureRender),
// the address space and the memory a photo's main image and thumbnail took
// stay within the footprint, for photos whose decoders hold the picture in
// every way there is (streaming rows, keeping a progressive JPEG's
// coefficients, holding the picture whole, turning it), at more than one
// size, with the thumbnail drawn from the source and from the main image;
// a sliver's bound stays small, and a header that claims more than its
// file holds is bounded by what it claims.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>
#include <vips/vips8>

#include "core/photo_renderer.h"
#include "core/render_probe.h"
#include "core/style_settings.h"
#include "tests/support/child_values.h"
#include "tests/support/photo_files.h"
#include "tests/support/test_photos.h"
#include "tests/support/test_support.h"

namespace album {
namespace {

// The sanitizers reserve terabytes of address space and double what a
// program holds in memory.
#ifndef __SANITIZE_ADDRESS__

using test::TempDir;
using vips::VImage;

// A picture of gradients and fine stripes, `bands` 3 or 4.
VImage Pattern(int width, int height, int bands = 3) {
  const VImage xy = VImage::xyz(width, height);
  VImage picture = xy[0]
                       .linear(255.0 / width, 0)
                       .bandjoin(xy[1].linear(255.0 / height, 0))
                       .bandjoin(((xy[0] + xy[1]) % 16) * 16)
                       .cast(VIPS_FORMAT_UCHAR);
  if (bands == 4) picture = picture.bandjoin((xy[0] % 255).cast(VIPS_FORMAT_UCHAR));
  return picture.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

VImage Turned(const VImage& picture) {
  VImage turned = picture.copy();
  turned.set(VIPS_META_ORIENTATION, 6);
  return turned;
}

// A BMP of the pattern, its rows stored top-down or bottom-up.
void WriteBmp(const std::string& path, int width, int height, bool topDown) {
  std::vector<std::vector<test::Rgba>> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    rows[y].reserve(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
      rows[y].push_back({static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                         static_cast<std::uint8_t>((x + y) % 16 * 16), 255});
    }
  }
  test::WriteFile(path, test::BmpBytes({.top_down = topDown}, rows));
}

// A photo of a kind and size, written at `path` by the image library or
// byte by byte.
struct PhotoKind {
  const char* name;
  const char* file;
  std::function<void(const std::string& path)> write;
};

const PhotoKind kKinds[] = {
    {"baseline JPEG of 2 MP", "photo.jpg",
     [](const auto& path) { Pattern(1600, 1200).jpegsave(path.c_str()); }},
    {"baseline JPEG of 12 MP", "photo.jpg",
     [](const auto& path) { Pattern(4000, 3000).jpegsave(path.c_str()); }},
    {"progressive JPEG of 12 MP", "photo.jpg",
     [](const auto& path) {
       Pattern(4000, 3000).jpegsave(path.c_str(), VImage::option()->set("interlace", true));
     }},
    {"turned JPEG of 2 MP", "photo.jpg",
     [](const auto& path) { Turned(Pattern(1600, 1200)).jpegsave(path.c_str()); }},
    {"turned JPEG of 12 MP", "photo.jpg",
     [](const auto& path) { Turned(Pattern(4000, 3000)).jpegsave(path.c_str()); }},
    {"interlaced PNG of 2 MP", "photo.png",
     [](const auto& path) {
       Pattern(1600, 1200, 4)
           .pngsave(path.c_str(), VImage::option()->set("interlace", true)->set("compression", 1));
     }},
    {"PNG sliver of 65500 x 2", "photo.png",
     [](const auto& path) { Pattern(65500, 2, 4).pngsave(path.c_str()); }},
    {"turned JPEG sliver of 2 x 65500", "photo.jpg",
     [](const auto& path) { Turned(Pattern(2, 65500)).jpegsave(path.c_str()); }},
    {"TIFF of 12 MP", "photo.tif",
     [](const auto& path) { Pattern(4000, 3000, 4).tiffsave(path.c_str()); }},
    {"WebP of 2 MP", "photo.webp",
     [](const auto& path) { Pattern(1600, 1200, 4).webpsave(path.c_str()); }},
    {"GIF of 2 MP", "photo.gif",
     [](const auto& path) {
       Pattern(1600, 1200).gifsave(path.c_str(), VImage::option()->set("effort", 1));
     }},
    {"HEIC of 1 MP with alpha", "photo.heic",
     [](const auto& path) {
       Pattern(1200, 900, 4)
           .heifsave(path.c_str(), VImage::option()
                                       ->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_HEVC)
                                       ->set("effort", 0));
     }},
    {"AVIF of 2 MP", "photo.avif",
     [](const auto& path) {
       Pattern(1600, 1200)
           .heifsave(path.c_str(), VImage::option()
                                       ->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_AV1)
                                       ->set("effort", 0));
     }},
    {"bottom-up BMP of 2 MP", "photo.bmp",
     [](const auto& path) { WriteBmp(path, 1600, 1200, false); }},
    {"top-down BMP of 12 MP", "photo.bmp",
     [](const auto& path) { WriteBmp(path, 4000, 3000, true); }},
    {"PNG whose header claims 12 MP over 64 KiB", "photo.png",
     [](const auto& path) {
       Pattern(4000, 3000).pngsave((path + ".whole").c_str());
       test::WriteFile(path, test::ReadFile(path + ".whole").substr(0, 64 * 1024));
     }},
    {"phone HEIC of 12 MP in tiles", "photo.heic",
     [](const auto& path) {
       std::filesystem::copy_file(test::TestPhotoPath(test::photos::kPhoneHeic), path);
     }},
};

// A kind, and where its thumbnail is drawn from.
struct FootprintCase {
  std::string name;
  const PhotoKind* kind;
  ThumbnailSource source;
};

void PrintTo(const FootprintCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<FootprintCase> Cases() {
  std::vector<FootprintCase> cases;
  for (const PhotoKind& kind : kKinds) {
    for (const ThumbnailSource source : {ThumbnailSource::kSource, ThumbnailSource::kMainImage}) {
      const bool fromSource = source == ThumbnailSource::kSource;
      cases.push_back({std::string(kind.name) + (fromSource ? ", thumbnail from the source"
                                                            : ", thumbnail from the main image"),
                       &kind, source});
    }
  }
  return cases;
}

StyleSettings Style() {
  StyleSettings style;
  style.thumb_width = 160;
  style.thumb_height = 120;
  style.thumb_type = 1;
  style.photo_quality = 90;
  return style;
}

class RenderFootprintTest : public testing::TestWithParam<FootprintCase> {};

TEST_P(RenderFootprintTest, ARenderTakesNoMoreThanItsFootprint) {
  const TempDir dir;
  const std::string photo = dir / GetParam().kind->file;
  // Written in a child of its own, so that this process starts no thread
  // of the image library before it forks the measuring child.
  test::ValuesFromChild([&] {
    if (VIPS_INIT("render_footprint_test") != 0) return std::vector<long long>{1};
    GetParam().kind->write(photo);
    return std::vector<long long>{0};
  });

  const MeasuredRender render = MeasureRender(photo, Style(), GetParam().source, dir.path());

  ASSERT_GT(render.bound.memory, 0) << "no footprint: the photo was not read";
  EXPECT_EQ(render.outcome.main_image, WriteStatus::kWritten);
  EXPECT_LE(render.taken.address_space, render.bound.address_space)
      << "address space past the footprint";
  EXPECT_LE(render.taken.memory, render.bound.memory) << "memory past the footprint";
}

INSTANTIATE_TEST_SUITE_P(Kinds, RenderFootprintTest, testing::ValuesIn(Cases()), test::ByCaseName);

#endif  // __SANITIZE_ADDRESS__

// A picture of two rows holds no more than a few of them in any buffer: its
// footprint is far below that of a picture of ordinary shape, where the
// rows' term once took it as many rows as its longest side is long.
TEST(DecodeFootprintTest, ASliverIsBoundedByItsRowsNotItsLength) {
  const DecodeTraits sliver{.width = 65500, .height = 2, .bytes_per_pixel = 4};
  const DecodeTraits turnedSliver{
      .width = 2, .height = 65500, .turned = true, .swaps_sides = true, .bytes_per_pixel = 3};
  const DecodeTraits photo{.width = 4000, .height = 3000, .bytes_per_pixel = 3};
  const Footprint ordinary = DecodeFootprint(photo, 1, 4000, 3000);
  for (const Footprint& footprint :
       {DecodeFootprint(sliver, 1, 65500, 2), DecodeFootprint(turnedSliver, 1, 65500, 2)}) {
    EXPECT_LT(footprint.memory, 48 * kMiB);
    EXPECT_LT(footprint.memory, 2 * ordinary.memory);
  }
}

}  // namespace
}  // namespace album

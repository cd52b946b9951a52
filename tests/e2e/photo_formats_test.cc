// Any file a user may list as a photo: photos in the formats people keep
// them in get their images, BMP among them; a vector drawing, a document or
// a file of any other format the image library knows is a photo that cannot
// be read: its page and its result element, no images, exit code 0. Without
// limits, in a small memory group and under an address-space limit alike,
// no run is killed and none leaves a file behind, though the drawing draws
// a picture of 256 MB.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>
#include <vips/vips8>

#include "tests/support/album_run.h"
#include "tests/support/limited_runs.h"
#include "tests/support/memory_group.h"
#include "tests/support/photo_files.h"
#include "tests/support/test_support.h"
#include "tests/support/visible_skip.h"

namespace album::test {
namespace {

// A picture of 8000 x 8000 as a PNG file: a few hundred KiB of one colour.
std::string BigPng() {
  const vips::VImage picture =
      vips::VImage::black(8000, 8000).new_from_image(std::vector<double>{200, 40, 40});
  VipsBlob* blob = picture.cast(VIPS_FORMAT_UCHAR).pngsave_buffer();
  std::string bytes(static_cast<const char*>(VIPS_AREA(blob)->data), VIPS_AREA(blob)->length);
  vips_area_unref(VIPS_AREA(blob));
  return bytes;
}

std::vector<std::vector<Rgba>> Solid(int width, int height, Rgba colour) {
  return std::vector<std::vector<Rgba>>(static_cast<std::size_t>(height),
                                        std::vector<Rgba>(static_cast<std::size_t>(width), colour));
}

// The photos, written into `run`'s images folder: three that are read and
// four that are not, between them.
std::vector<TestPhoto> WritePhotos(const AlbumRun& run) {
  run.AddSource("camera.jpg", 640, 480, {30, 90, 160});
  WriteFile(run.SourcePath("scan.bmp"), BmpBytes({}, Solid(300, 200, {200, 180, 40, 255})));
  WriteFile(run.SourcePath("drawing.svg"), SvgDrawingOf(BigPng(), 400, 300));
  WriteFile(run.SourcePath("letter.pdf"), PdfBytes());
  WriteFile(run.SourcePath("icon.bmp"),
            BmpBytes({.info_bytes = 108, .bits = 32, .compression = 3, .top_down = true},
                     Solid(40, 30, {20, 200, 60, 255})));
  WriteFile(run.SourcePath("frame.ppm"), "P6\n2 2\n255\n" + std::string(12, '\x7f'));
  WriteFile(run.SourcePath("numbers.mat"), "2 2\n1 2\n3 4\n");
  return {{"Camera", "camera.jpg"},  {"Scan", "scan.bmp"}, {"Drawing", "drawing.svg"},
          {"Letter", "letter.pdf"},  {"Icon", "icon.bmp"}, {"Frame", "frame.ppm"},
          {"Numbers", "numbers.mat"}};
}

// The photos that are read: the JPEG and the two BMPs.
const std::vector<std::string> kImages = {"0.jpg", "1.jpg", "4.jpg"};

// Runs soloalbum (a page a photo) on the photos under `limits`; what the
// album must show whatever the limits.
void RunAndExpect(const ChildLimits& limits) {
  const AlbumRun run("soloalbum");
  const std::vector<TestPhoto> photos = WritePhotos(run);
  const TestConfig config{"Trip", "", photos, DefaultStyleWith({{"thumb_border_size", "2"}})};

  EXPECT_EQ(testing::PrintToString(run.RunWithin(config, limits)), "exit 0");

  EXPECT_EQ(ListFolder(run.AlbumPath("images")), kImages);
  EXPECT_EQ(ListFolder(run.AlbumPath("thumbs")), kImages);
  const Pixels scan = ReadPixels(run.AlbumPath("images/1.jpg"));
  EXPECT_EQ(scan.width, 300);
  EXPECT_TRUE(PixelNear(scan, 150, 100, 200, 180, 40, 8));
  for (int page = 1; page < static_cast<int>(photos.size()); ++page) {
    EXPECT_TRUE(FileExists(run.AlbumPath("index-" + std::to_string(page) + ".htm"))) << page;
  }
  std::vector<ResultPhoto> elements;
  for (std::size_t i = 0; i < photos.size(); ++i) {
    elements.push_back({std::to_string(i), photos[i].title});
  }
  EXPECT_EQ(ResultPhotos(run.ResultPath()), elements);
  EXPECT_FALSE(FileExists(run.ConfigPath()));
  EXPECT_EQ(TemporaryFilesUnder(run.AlbumPath("")), std::vector<std::string>{});
}

TEST(PhotoFormatsTest, OnlyPhotosGetImagesAndEveryFileItsPage) {
  RunAndExpect({});
}

// The sanitizers reserve terabytes of address space and double what a
// program holds in memory: the limits below are the release build's.
#ifndef __SANITIZE_ADDRESS__

constexpr long kMegabyte = 1000 * 1000;

// The drawing, drawn, took 430 MiB: the kernel killed the run here.
TEST(PhotoFormatsTest, NoRunIsKilledInASmallMemoryGroup) {
  const MemoryGroup group(256 * kMiB);
  if (!group.unavailable().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(group.unavailable());
  ChildLimits limits;
  limits.memory_group = &group;
  RunAndExpect(limits);
  EXPECT_EQ(group.OomKills(), 0);
}

TEST(PhotoFormatsTest, NoRunFailsUnderAnAddressSpaceLimit) {
  ChildLimits limits;
  limits.address_space = 300 * kMegabyte;
  RunAndExpect(limits);
}

#endif  // __SANITIZE_ADDRESS__

}  // namespace
}  // namespace album::test

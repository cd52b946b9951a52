// The photos the tests share are what test_photos.h says they are: the
// tests of limits, turns and damage count on their sizes, formats, EXIF
// orientations and damage.
#include "tests/support/test_photos.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vips/vips8>

#include "tests/support/test_support.h"

namespace album::test {
namespace {

// A photo as its header tells it.
struct PhotoCase {
  std::string name;
  int width, height;  // as stored
  int orientation;    // 0: none recorded
  std::string kind;   // "hevc" and "av1" are HEIF's compressions
  int bands = 3;
};

void PrintTo(const PhotoCase& c, std::ostream* out) {
  *out << c.name;
}

class TestPhotoSetTest : public testing::TestWithParam<PhotoCase> {};

TEST_P(TestPhotoSetTest, IsWhatItsNameSays) {
  const PhotoCase& c = GetParam();
  const std::string path = TestPhotoPath(c.name);
  ASSERT_EQ(VIPS_INIT("album_tests"), 0);
  const vips::VImage photo = vips::VImage::new_from_file(path.c_str());
  EXPECT_EQ(photo.width(), c.width);
  EXPECT_EQ(photo.height(), c.height);
  EXPECT_EQ(photo.bands(), c.bands);
  EXPECT_EQ(ReadOrientation(path), c.orientation);
  if (c.kind == "hevc" || c.kind == "av1") {
    EXPECT_EQ(photo.get_string("heif-compression"), c.kind);
  }
  EXPECT_EQ(photo.get_typeof("interlaced") != 0, c.kind == "progressive");
}

const PhotoCase kPhotos[] = {
    {photos::kCamera12Mp, 4000, 3000, 1, "baseline"},
    {photos::kCamera48Mp, 8000, 6000, 1, "baseline"},
    {photos::kProgressive12Mp, 4000, 3000, 1, "progressive"},
    {photos::kTurned12Mp, 4000, 3000, 6, "baseline"},
    {photos::kPanorama, 12000, 2000, 1, "baseline"},
    {photos::kCamera3Mp, 2048, 1536, 1, "baseline"},
    {photos::kSmall, 640, 480, 1, "baseline"},
    {photos::kStrip, 636, 227, 1, "baseline"},
    {photos::kTiny, 100, 68, 1, "baseline"},
    {photos::Oriented(1), 600, 450, 1, "baseline"},
    {photos::Oriented(2), 600, 450, 2, "baseline"},
    {photos::Oriented(5), 600, 450, 5, "baseline"},
    {photos::Oriented(8), 600, 450, 8, "baseline"},
    {photos::kPhoneHeic, 4032, 3024, 0, "hevc"},
    {photos::kTiledHeic, 1000, 700, 0, "hevc"},
    {photos::kSmallHeic, 640, 426, 0, "hevc"},
    {photos::kCameraAvif, 3264, 2448, 0, "av1"},
    {photos::kSmallAvif, 640, 480, 0, "av1"},
    {photos::kTiffWithAlpha, 635, 348, 1, "lzw", 4},
    {photos::kCorrupted12Mp, 4000, 3000, 1, "baseline"},
    {photos::kTruncated12Mp, 4000, 3000, 1, "baseline"},
    {photos::kDamagedHeic, 640, 426, 0, "hevc"},
};

INSTANTIATE_TEST_SUITE_P(Photos, TestPhotoSetTest, testing::ValuesIn(kPhotos),
                         [](const auto& info) { return CaseName(info.param.name); });

// The damaged photos decode, but not as the photos they were made from;
// the HEIC cut short does not decode at all.
TEST(DamagedTestPhotoTest, DifferFromTheirOriginalsOrDoNotDecode) {
  const Pixels camera = ReadPixels(TestPhotoPath(photos::kCamera12Mp));
  for (const char* damaged : {photos::kCorrupted12Mp, photos::kTruncated12Mp}) {
    const Pixels pixels = ReadPixels(TestPhotoPath(damaged));
    EXPECT_EQ(pixels.width, camera.width) << damaged;
    EXPECT_TRUE(pixels.rgb != camera.rgb) << damaged;
  }
  const Pixels heic = ReadPixels(TestPhotoPath(photos::kSmallHeic));
  const Pixels damagedHeic = ReadPixels(TestPhotoPath(photos::kDamagedHeic));
  EXPECT_EQ(damagedHeic.width, heic.width);
  EXPECT_TRUE(damagedHeic.rgb != heic.rgb);
  EXPECT_EQ(ReadPixels(TestPhotoPath(photos::kTruncatedHeic)).width, 0);
}

}  // namespace
}  // namespace album::test

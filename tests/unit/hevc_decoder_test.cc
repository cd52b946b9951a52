#include "core/platform/hevc_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vips/vips8>

#include "core/platform/imaging_library.h"
#include "tests/support/test_support.h"

namespace album {
namespace {

using vips::VImage;

// A picture of gradients, so that a misplaced plane or row shows.
VImage Gradients(int width, int height) {
  const VImage xy = VImage::xyz(width, height);
  return (xy[0] * (255.0 / width))
      .bandjoin(xy[1] * (255.0 / height))
      .bandjoin((xy[0] + xy[1]) * (127.0 / (width + height)) + 64)
      .cast(VIPS_FORMAT_UCHAR)
      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// HEIC photos decode to the pictures they were made from, with the image
// library's own HEVC decoder replaced: every chroma layout, and sizes whose
// coded picture is cropped to them.
TEST(HevcDecoderTest, DecodesWhatWasEncoded) {
  StartImagingLibrary();
  struct Case {
    const char* name;
    int width;
    int height;
    const char* subsample;
  };
  const Case cases[] = {
      {"4:2:0", 640, 480, "auto"},
      {"4:4:4", 640, 480, "off"},
      {"cropped to odd sides", 1001, 751, "auto"},
  };
  const test::TempDir dir;
  for (const Case& c : cases) {
    const VImage original = Gradients(c.width, c.height);
    const std::string path = dir / "photo.heic";
    original.heifsave(path.c_str(), VImage::option()
                                        ->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_HEVC)
                                        ->set("Q", 95)
                                        ->set("subsample_mode", c.subsample)
                                        ->set("effort", 0));
    const VImage decoded = VImage::new_from_file(path.c_str());
    ASSERT_EQ(decoded.width(), c.width) << c.name;
    ASSERT_EQ(decoded.height(), c.height) << c.name;
    const double difference =
        (decoded.extract_band(0, VImage::option()->set("n", 3)).cast(VIPS_FORMAT_FLOAT) -
         original.cast(VIPS_FORMAT_FLOAT))
            .abs()
            .avg();
    EXPECT_LT(difference, 3.0) << c.name;
  }
}

}  // namespace
}  // namespace album

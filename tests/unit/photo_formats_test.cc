// A photo is read in the formats people keep photos in, told by the file's
// content: JPEG, PNG, GIF, TIFF, WebP, HEIC and AVIF (and BMP, whose tests
// have a file of their own). A file of any other format the image library
// could read (a vector drawing, a document, a scientific or HDR format,
// JPEG 2000, JPEG XL, ImageMagick's formats) is no photo: it is left out
// as a file that cannot be decoded, before any of it is drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>
#include <vips/vips8>

#include "core/platform/imaging.h"
#include "core/platform/imaging_library.h"
#include "tests/support/photo_files.h"
#include "tests/support/test_support.h"

namespace album {
namespace {

using test::TempDir;
using vips::VImage;

// A picture of 64 x 48 pixels that every coder can hold.
VImage Picture() {
  const VImage xy = VImage::xyz(64, 48);
  return xy[0].linear(4, 0).bandjoin(xy[1].linear(5, 0)).bandjoin(xy[0]).cast(VIPS_FORMAT_UCHAR);
}

struct FormatCase {
  const char* name;
  const char* file;
  // Writes the file at the path with libvips or byte by byte.
  std::function<void(const std::string& path)> write;
  // The image library's loader of the file's format.
  const char* loader = "";
};

void PrintTo(const FormatCase& c, std::ostream* out) {
  *out << c.name;
}

void Save(const std::string& path) {
  Picture().write_to_file(path.c_str());
}

void SaveHeif(const std::string& path, VipsForeignHeifCompression compression) {
  Picture().heifsave(path.c_str(), VImage::option()->set("compression", compression));
}

std::string PngBytes(const VImage& picture) {
  VipsBlob* blob = picture.cast(VIPS_FORMAT_UCHAR).pngsave_buffer();
  std::string bytes(static_cast<const char*>(VIPS_AREA(blob)->data), VIPS_AREA(blob)->length);
  vips_area_unref(VIPS_AREA(blob));
  return bytes;
}

const FormatCase kPhotoFormats[] = {
    {"JPEG", "photo.jpg", Save},
    {"PNG", "photo.png", Save},
    {"GIF", "photo.gif", Save},
    {"TIFF", "photo.tif", Save},
    {"WebP", "photo.webp", Save},
    {"HEIC", "photo.heic",
     [](const std::string& path) { SaveHeif(path, VIPS_FOREIGN_HEIF_COMPRESSION_HEVC); }},
    {"AVIF", "photo.avif",
     [](const std::string& path) { SaveHeif(path, VIPS_FOREIGN_HEIF_COMPRESSION_AV1); }},
};

const FormatCase kOtherFormats[] = {
    {"SVG", "drawing.svg",
     [](const std::string& path) {
       const VImage red = VImage::black(8, 8).new_from_image(std::vector<double>{255, 0, 0});
       test::WriteFile(path, test::SvgDrawingOf(PngBytes(red), 400, 300));
     },
     "VipsForeignLoadSvgFile"},
    {"PDF", "document.pdf",
     [](const std::string& path) { test::WriteFile(path, test::PdfBytes()); },
     "VipsForeignLoadPdfFile"},
    {"PPM", "picture.ppm", Save, "VipsForeignLoadPpmFile"},
    {"a matrix", "numbers.mat",
     [](const std::string& path) { test::WriteFile(path, "2 2\n1 2\n3 4\n"); },
     "VipsForeignLoadMatrixFile"},
    {"the libvips format", "picture.v", Save, "VipsForeignLoadVipsFile"},
    {"Radiance HDR", "light.hdr",
     [](const std::string& path) {
       Picture()
           .cast(VIPS_FORMAT_FLOAT)
           .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_scRGB))
           .radsave(path.c_str());
     },
     "VipsForeignLoadRadFile"},
    {"JPEG 2000", "picture.jp2", [](const std::string& path) { Picture().jp2ksave(path.c_str()); },
     "VipsForeignLoadJp2kFile"},
    {"JPEG XL", "picture.jxl", [](const std::string& path) { Picture().jxlsave(path.c_str()); },
     "VipsForeignLoadJxlFile"},
    {"an ImageMagick format (ICO)", "icon.ico",
     [](const std::string& path) {
       // One icon of 1 x 1 pixel, 32 bits, its colour and its mask.
       std::string ico;
       for (const auto& [value, size] : std::vector<std::pair<std::uint32_t, int>>{
                {0, 2},  {1, 2}, {1, 2},  // an icon file of one
                {1, 1},  {1, 1}, {0, 2}, {1, 2}, {32, 2},          {48, 4}, {22, 4},  // its entry
                {40, 4}, {1, 4}, {2, 4}, {1, 2}, {32, 2},          {0, 4},  {0, 4},   // its header
                {0, 4},  {0, 4}, {0, 4}, {0, 4}, {0xFF2040C0u, 4}, {0, 4}}) {
         test::AppendLittleEndian(ico, value, size);
       }
       test::WriteFile(path, ico);
     },
     "VipsForeignLoadMagickFile"},
};

// The loader the image library finds for the file by its content, blocked
// or not; empty when it finds none.
std::string LoaderFor(const std::string& path) {
  StartImagingLibrary();
  const char* loader = vips_foreign_find_load(path.c_str());
  vips_error_clear();
  return loader != nullptr ? loader : "";
}

class PhotoFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(PhotoFormatTest, IsReadAndDrawn) {
  const TempDir dir;
  const std::string photo = dir / GetParam().file;
  StartImagingLibrary();
  GetParam().write(photo);

  const SourceImage source = SourceImage::Open(photo);
  EXPECT_EQ(source.width(), 64);
  EXPECT_EQ(source.height(), 48);
  SaveScaledJpeg(source, {.width = 32, .height = 24, .cropWidth = 64, .cropHeight = 48},
                 dir / "out.jpg", 90);
  EXPECT_EQ(test::ReadPixels(dir / "out.jpg").width, 32);
}

INSTANTIATE_TEST_SUITE_P(Formats, PhotoFormatTest, testing::ValuesIn(kPhotoFormats),
                         test::ByCaseName);

class OtherFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(OtherFormatTest, IsNoPhotoAndIsLeftOut) {
  const TempDir dir;
  GetParam().write(dir / GetParam().file);
  // The image library knows the file's format.
  ASSERT_EQ(LoaderFor(dir / GetParam().file), GetParam().loader);

  try {
    (void)SourceImage::Open(dir / GetParam().file);
    ADD_FAILURE() << "opened as a photo";
  } catch (const ImagingError& error) {
    EXPECT_EQ(error.status(), WriteStatus::kLeftOut);
  }
  // The image library itself reads it no more: its loader is blocked.
  EXPECT_THROW(VImage::new_from_file((dir / GetParam().file).c_str()), vips::VError);
  vips_error_clear();
}

INSTANTIATE_TEST_SUITE_P(Formats, OtherFormatTest, testing::ValuesIn(kOtherFormats),
                         test::ByCaseName);

}  // namespace
}  // namespace album

#include "core/photo_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/album_builder.h"
#include "core/platform/imaging.h"
#include "tests/support/photo_files.h"
#include "tests/support/refused_place.h"
#include "tests/support/test_photos.h"
#include "tests/support/test_support.h"
#include "tests/support/visible_skip.h"

namespace album {
namespace {

using test::PixelNear;
using test::Pixels;
using test::ReadPixels;

// COLORREF values (red in the low byte) and the RGB they show.
constexpr int kRedRef = 0x0000C8;
constexpr int kWhiteRef = 0xFFFFFF;
constexpr int kGreenRef = 0x00B400;

class RenderPhotoTest : public testing::Test {
 protected:
  RenderPhotoTest() {
    builder_.settings.photo_quality = 100;
    builder_.settings.thumb_back_color = kWhiteRef;
  }

  // Adds a photo of `path` and returns its index.
  int AddPhoto(const std::string& path) {
    PhotoRecord photo;
    photo.path = path;
    builder_.photos.push_back(photo);
    return builder_.PhotoCount() - 1;
  }

  // A JPEG source: colour `first` left of column `splitX` and above row
  // `splitY`, colour `second` elsewhere.
  std::string WriteTwoTone(const std::string& name, int width, int height, int splitX, int splitY,
                           int first, int second) {
    Bitmap bitmap(width, height);
    bitmap.Clear(OpaqueColor(second));
    bitmap.FillRectangle(OpaqueColor(first), 0, 0, splitX, splitY);
    SaveJpeg(bitmap, dir_ / name, 100);
    return dir_ / name;
  }

  std::string Render(int index, bool asThumbnail) {
    const std::string out =
        dir_ / ("out-" + std::to_string(index) + (asThumbnail ? "-thumb.jpg" : "-main.jpg"));
    builder_.RenderPhoto(index, out, asThumbnail);
    return out;
  }

  test::TempDir dir_;
  AlbumBuilder builder_;
};

TEST_F(RenderPhotoTest, ThumbnailSizeFollowsTheBoxAndType) {
  const struct {
    int sourceWidth, sourceHeight;
    int boxWidth, boxHeight;
    int type;
    int width, height;
  } cases[] = {
      {400, 300, 100, 100, 0, 100, 100},  // stretched
      {400, 300, 100, 100, 1, 100, 75},   // fit, r = 0.25
      {400, 300, 100, 100, 2, 100, 100},  // filled from a 300 x 300 part
      {50, 40, 100, 100, 1, 100, 80},     // fit enlarges, r = 2
      {50, 40, 100, 100, 2, 100, 100},    // filled from a 40 x 40 part
      {300, 400, 120, 90, 1, 67, 90},     // 67.5 truncated
      {400, 300, 100, 100, 7, 100, 100},  // unknown types stretch
      {400, 300, 100, 100, -1, 100, 100},
  };
  for (const auto& c : cases) {
    const std::string source = dir_ / "source.png";
    test::WriteSolidImage(source, c.sourceWidth, c.sourceHeight, 10, 20, 30);
    const int index = AddPhoto(source);
    builder_.settings.thumb_width = c.boxWidth;
    builder_.settings.thumb_height = c.boxHeight;
    builder_.settings.thumb_type = c.type;

    const Pixels written = ReadPixels(Render(index, true));

    const PhotoRecord& photo = builder_.photos[index];
    const std::string what = std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight) +
                             " type " + std::to_string(c.type);
    EXPECT_EQ(photo.thumb_width, c.width) << what;
    EXPECT_EQ(photo.thumb_height, c.height) << what;
    EXPECT_EQ(written.width, c.width) << what;
    EXPECT_EQ(written.height, c.height) << what;
    EXPECT_EQ(photo.image_width, 0) << what;
    EXPECT_EQ(photo.image_height, 0) << what;
  }
}

TEST_F(RenderPhotoTest, BoxWithoutAreaRecordsTheSizeButWritesNothing) {
  const struct {
    int boxWidth, boxHeight;
    int type;
    int width, height;
  } cases[] = {
      {0, 100, 0, 0, 100},
      {100, 0, 2, 100, 0},
      {0, 100, 1, 0, 0},
      {100, -5, 0, 100, -5},
      {20000, 20000, 0, 20000, 20000},  // more pixels than a bitmap may hold
  };
  test::WriteSolidImage(dir_ / "source.png", 40, 30, 10, 20, 30);
  for (const auto& c : cases) {
    const int index = AddPhoto(dir_ / "source.png");
    builder_.settings.thumb_width = c.boxWidth;
    builder_.settings.thumb_height = c.boxHeight;
    builder_.settings.thumb_type = c.type;

    const std::string out = Render(index, true);

    EXPECT_FALSE(test::FileExists(out)) << c.boxWidth << "x" << c.boxHeight;
    EXPECT_EQ(builder_.photos[index].thumb_width, c.width);
    EXPECT_EQ(builder_.photos[index].thumb_height, c.height);
  }
}

TEST_F(RenderPhotoTest, MainImageKeepsTheSourceSizeWhateverTheBox) {
  test::WriteSolidImage(dir_ / "source.png", 400, 300, 10, 20, 30);
  builder_.settings.thumb_width = 100;
  builder_.settings.thumb_height = 100;
  for (const int type : {0, 1, 2}) {
    builder_.settings.thumb_type = type;
    const int index = AddPhoto(dir_ / "source.png");
    builder_.photos[index].thumb_width = 11;
    builder_.photos[index].thumb_height = 12;

    const Pixels written = ReadPixels(Render(index, false));

    EXPECT_EQ(written.width, 400) << type;
    EXPECT_EQ(written.height, 300) << type;
    const PhotoRecord& photo = builder_.photos[index];
    EXPECT_EQ(photo.image_width, 400);
    EXPECT_EQ(photo.image_height, 300);
    EXPECT_EQ(photo.thumb_width, 11);
    EXPECT_EQ(photo.thumb_height, 12);
  }
}

TEST_F(RenderPhotoTest, SourceThatCannotBeDecodedLeavesNoFileAndTheRecordAsItWas) {
  test::WriteFile(dir_ / "garbage.jpg", "no image here");
  test::WriteTiffHeader(dir_ / "huge.tif", 20000, 15000);
  builder_.settings.thumb_width = 50;
  builder_.settings.thumb_height = 50;
  for (const char* name : {"missing.jpg", "garbage.jpg", "huge.tif"}) {
    for (const bool asThumbnail : {false, true}) {
      const int index = AddPhoto(dir_ / name);
      builder_.photos[index].image_width = 1;
      builder_.photos[index].image_height = 2;
      builder_.photos[index].thumb_width = 3;
      builder_.photos[index].thumb_height = 4;

      EXPECT_FALSE(test::FileExists(Render(index, asThumbnail))) << name;

      const PhotoRecord& photo = builder_.photos[index];
      EXPECT_EQ(photo.image_width, 1) << name;
      EXPECT_EQ(photo.image_height, 2) << name;
      EXPECT_EQ(photo.thumb_width, 3) << name;
      EXPECT_EQ(photo.thumb_height, 4) << name;
    }
  }
}

TEST_F(RenderPhotoTest, BlendedFrameStylesGiveTheImageARingOfBackground) {
  test::WriteSolidImage(dir_ / "red.png", 40, 30, 200, 0, 0);
  builder_.settings.thumb_width = 20;
  builder_.settings.thumb_height = 16;
  const struct {
    int style;
    bool ring;
  } cases[] = {{8, true}, {9, true}, {13, true}, {0, false}, {7, false}, {14, false}};
  for (const auto& c : cases) {
    builder_.settings.thumb_style = c.style;
    for (const bool asThumbnail : {false, true}) {
      const Pixels image = ReadPixels(Render(AddPhoto(dir_ / "red.png"), asThumbnail));
      ASSERT_GT(image.width, 4);
      const int right = image.width - 1;
      const int bottom = image.height - 1;
      const int middleX = image.width / 2;
      const int middleY = image.height / 2;
      const std::vector<std::pair<int, int>> ring = {
          {0, 0},       {right, 0},        {0, bottom},  {right, bottom},
          {middleX, 0}, {middleX, bottom}, {0, middleY}, {right, middleY}};
      for (const auto& [x, y] : ring) {
        const bool white = PixelNear(image, x, y, 255, 255, 255);
        const bool red = PixelNear(image, x, y, 200, 0, 0);
        EXPECT_TRUE(c.ring ? white : red)
            << "style " << c.style << (asThumbnail ? " thumbnail" : " main") << " at " << x << ","
            << y;
      }
      for (const auto& [x, y] :
           std::vector<std::pair<int, int>>{{1, 1}, {middleX, middleY}, {right - 1, bottom - 1}}) {
        EXPECT_TRUE(PixelNear(image, x, y, 200, 0, 0)) << "style " << c.style << " inside";
      }
    }
  }
}

TEST_F(RenderPhotoTest, TransparentPixelsShowTheBackground) {
  test::WriteHalfTransparentPng(dir_ / "half.png", 40, 20, 200, 0, 0);
  builder_.settings.thumb_back_color = kGreenRef;
  builder_.settings.thumb_width = 80;
  builder_.settings.thumb_height = 40;
  builder_.settings.thumb_type = 0;

  const Pixels main = ReadPixels(Render(AddPhoto(dir_ / "half.png"), false));
  EXPECT_TRUE(PixelNear(main, 5, 10, 200, 0, 0));
  EXPECT_TRUE(PixelNear(main, 35, 10, 0, 180, 0));

  const Pixels thumbnail = ReadPixels(Render(AddPhoto(dir_ / "half.png"), true));
  EXPECT_TRUE(PixelNear(thumbnail, 10, 20, 200, 0, 0));
  EXPECT_TRUE(PixelNear(thumbnail, 70, 20, 0, 180, 0));
}

TEST_F(RenderPhotoTest, FillShowsTheTopLeftPartOfTheSource) {
  // Each source changes colour two thirds of the way across the part that
  // a top-left crop keeps; a centred crop would show the change elsewhere.
  const struct {
    int width, height;
    int splitX, splitY;
    int redX, redY;
    int greenX, greenY;
  } cases[] = {
      {400, 300, 200, 300, 60, 50, 75, 50},     // the left 300 x 300
      {300, 400, 300, 200, 50, 60, 50, 75},     // the top 300 x 300
      {1600, 1200, 800, 1200, 60, 50, 75, 50},  // shrunk while decoded
  };
  builder_.settings.thumb_type = 2;
  builder_.settings.thumb_width = 100;
  builder_.settings.thumb_height = 100;
  for (const auto& c : cases) {
    const std::string source =
        WriteTwoTone("two.jpg", c.width, c.height, c.splitX, c.splitY, kRedRef, kGreenRef);
    const Pixels image = ReadPixels(Render(AddPhoto(source), true));
    ASSERT_EQ(image.width, 100);
    EXPECT_TRUE(PixelNear(image, c.redX, c.redY, 200, 0, 0)) << c.width << "x" << c.height;
    EXPECT_TRUE(PixelNear(image, c.greenX, c.greenY, 0, 180, 0)) << c.width << "x" << c.height;
  }
}

TEST_F(RenderPhotoTest, BigJpegShrunkWhileDecodedStillGivesTheExactSize) {
  const std::string source = WriteTwoTone("big.jpg", 1001, 751, 500, 751, kRedRef, kGreenRef);
  const struct {
    int boxWidth, boxHeight;
    int type;
  } cases[] = {{37, 29, 0}, {101, 77, 1}, {50, 90, 2}, {3, 3, 0}, {499, 10, 0}};
  for (const auto& c : cases) {
    builder_.settings.thumb_width = c.boxWidth;
    builder_.settings.thumb_height = c.boxHeight;
    builder_.settings.thumb_type = c.type;
    const int index = AddPhoto(source);
    const Pixels image = ReadPixels(Render(index, true));
    EXPECT_EQ(image.width, builder_.photos[index].thumb_width) << c.boxWidth << "x" << c.boxHeight;
    EXPECT_EQ(image.height, builder_.photos[index].thumb_height)
        << c.boxWidth << "x" << c.boxHeight;
  }
}

TEST_F(RenderPhotoTest, QualityIsRaisedToAtLeast85) {
  test::WriteSolidImage(dir_ / "source.png", 24, 24, 90, 120, 150);
  const auto renderAt = [&](int quality) {
    builder_.settings.photo_quality = quality;
    return test::ReadFile(Render(AddPhoto(dir_ / "source.png"), false));
  };
  EXPECT_EQ(renderAt(50), renderAt(85));
  EXPECT_NE(renderAt(90), renderAt(85));
  EXPECT_EQ(renderAt(120), renderAt(100));  // the encoder takes at most 100
}

TEST_F(RenderPhotoTest, ReplacesAnEarlierFile) {
  test::WriteSolidImage(dir_ / "source.png", 24, 16, 90, 120, 150);
  const int index = AddPhoto(dir_ / "source.png");
  test::WriteFile(dir_ / "out-0-main.jpg", "old");
  EXPECT_EQ(ReadPixels(Render(index, false)).width, 24);
}

TEST_F(RenderPhotoTest, MainImageCarriesNoMetadataOfTheSource) {
  // An orientation tag copied along would turn the image in a browser
  // while its recorded size says otherwise.
  const std::string source = test::TestPhotoPath(test::photos::Oriented(6));
  ASSERT_NE(test::ReadFile(source).find("Exif"), std::string::npos);
  const int index = AddPhoto(source);
  const std::string out = Render(index, false);
  EXPECT_EQ(test::ReadFile(out).find("Exif"), std::string::npos);
  EXPECT_EQ(ReadPixels(out).width, builder_.photos[index].image_width);
}

// Every pixel of the main image is that of the photo as libvips turns it
// upright.
void ExpectTurnedAsLibvipsTurnsIt(const std::string& source, const std::string& written, int width,
                                  int height) {
  const Pixels image = ReadPixels(written);
  const Pixels upright = test::ReadUprightPixels(source);
  ASSERT_EQ(image.width, width);
  ASSERT_EQ(image.height, height);
  ASSERT_EQ(upright.width, width);
  ASSERT_EQ(upright.height, height);
  int differing = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool near =
          PixelNear(image, x, y, upright.at(x, y, 0), upright.at(x, y, 1), upright.at(x, y, 2));
      differing += near ? 0 : 1;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(RenderPhotoTest, OrientedPhotosComeOutAsLibvipsTurnsThemUpright) {
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE("orientation " + std::to_string(orientation));
    const std::string source = test::TestPhotoPath(test::photos::Oriented(orientation));
    // 600 x 450 stored; 5 to 8 swap the sides.
    const bool swapped = orientation >= 5;
    const int width = swapped ? 450 : 600;
    const int height = swapped ? 600 : 450;
    const int index = AddPhoto(source);

    const std::string written = Render(index, false);

    EXPECT_EQ(builder_.photos[index].image_width, width);
    EXPECT_EQ(builder_.photos[index].image_height, height);
    ExpectTurnedAsLibvipsTurnsIt(source, written, width, height);
  }
}

// Cameras write their EXIF blocks in layouts libvips itself never writes: a
// Canon's little-endian block among its maker notes, and big-endian blocks
// beside a JFIF header. Their orientation reads as libvips reads it.
TEST_F(RenderPhotoTest, CameraExifOrientationsComeOutAsLibvipsTurnsThemUpright) {
  const struct {
    const char* name;
    int width, height;  // upright
  } cases[] = {
      {"canon_hdr_NO.jpg", 1536, 2048},  // 6: a quarter turn
      {"landscape_6.jpg", 600, 450},
      {"portrait_3.jpg", 450, 600},  // 3: upside down
  };
  std::vector<std::string> sources;
  for (const auto& c : cases) sources.push_back(test::CorpusPhoto(c.name));
  if (std::count(sources.begin(), sources.end(), "") > 0) {
    ALBUM_SKIP_OR_FAIL_UNDER_CI("no photo corpus");
  }
  for (std::size_t i = 0; i < sources.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const int index = AddPhoto(sources[i]);

    const std::string written = Render(index, false);

    EXPECT_EQ(builder_.photos[index].image_width, cases[i].width);
    EXPECT_EQ(builder_.photos[index].image_height, cases[i].height);
    ExpectTurnedAsLibvipsTurnsIt(sources[i], written, cases[i].width, cases[i].height);
  }
}

// A stored picture of four coloured quadrants, red top-left, green top-right,
// blue bottom-left, yellow bottom-right, tagged with an EXIF orientation.
struct OrientationCase {
  int orientation;
  const char* upright;  // the quadrants as seen: "top-left top-right/bottom-left bottom-right"
  int width, height;    // the upright size
  int fitWidth, fitHeight;
  const char* filled;  // what a square Fill shows of the upright top-left
};

void PrintTo(const OrientationCase& c, std::ostream* out) {
  *out << "orientation " << c.orientation;
}

// 960 x 320 as stored; a Fit box of 180 x 120 and a Fill box of 60 x 60 both
// shrink it while decoding (by 4, or 8 for an upright portrait's Fit).
const OrientationCase kOrientations[] = {
    {1, "RG/BY", 960, 320, 180, 60, "RR/BB"},   // as stored
    {2, "GR/YB", 960, 320, 180, 60, "GG/YY"},   // mirrored left to right
    {3, "YB/GR", 960, 320, 180, 60, "YY/GG"},   // upside down
    {4, "BY/RG", 960, 320, 180, 60, "BB/RR"},   // mirrored top to bottom
    {5, "RB/GY", 320, 960, 40, 120, "RB/RB"},   // transposed
    {6, "BR/YG", 320, 960, 40, 120, "BR/BR"},   // turned a quarter clockwise
    {7, "YG/BR", 320, 960, 40, 120, "YG/YG"},   // transposed across the other diagonal
    {8, "GY/RB", 320, 960, 40, 120, "GY/GY"}};  // turned a quarter counter-clockwise

class OrientedSourceTest : public RenderPhotoTest,
                           public testing::WithParamInterface<OrientationCase> {
 protected:
  std::string WriteTaggedQuadrants() {
    Bitmap bitmap(960, 320);
    bitmap.Clear(OpaqueColor(0x0000FF));
    bitmap.FillRectangle(OpaqueColor(0x00FF00), 480, 0, 480, 160);
    bitmap.FillRectangle(OpaqueColor(0xFF0000), 0, 160, 480, 160);
    bitmap.FillRectangle(OpaqueColor(0x00FFFF), 480, 160, 480, 160);
    SaveJpeg(bitmap, dir_ / "stored.jpg", 100);
    test::WriteWithOrientation(dir_ / "stored.jpg", dir_ / "tagged.jpg", GetParam().orientation);
    return dir_ / "tagged.jpg";
  }

  // Renders `source` as a new photo; checks the size recorded and written
  // and the quadrants the image shows.
  void ExpectRendered(const std::string& source, bool asThumbnail, int width, int height,
                      const std::string& quadrants);
};

// The colour at (x, y) as one of the quadrants' letters, '?' for none.
char ColourAt(const Pixels& image, int x, int y) {
  const struct {
    char name;
    int r, g, b;
  } colours[] = {{'R', 255, 0, 0}, {'G', 0, 255, 0}, {'B', 0, 0, 255}, {'Y', 255, 255, 0}};
  for (const auto& colour : colours) {
    if (PixelNear(image, x, y, colour.r, colour.g, colour.b)) return colour.name;
  }
  return '?';
}

// The colours at the middles of the image's four quadrants, as "TL TR/BL BR".
std::string Quadrants(const Pixels& image) {
  const int left = image.width / 4;
  const int right = image.width * 3 / 4;
  const int top = image.height / 4;
  const int bottom = image.height * 3 / 4;
  return {ColourAt(image, left, top), ColourAt(image, right, top), '/',
          ColourAt(image, left, bottom), ColourAt(image, right, bottom)};
}

void OrientedSourceTest::ExpectRendered(const std::string& source, bool asThumbnail, int width,
                                        int height, const std::string& quadrants) {
  const int index = AddPhoto(source);
  const Pixels image = ReadPixels(Render(index, asThumbnail));
  const PhotoRecord& photo = builder_.photos[index];
  const std::string what = asThumbnail ? "thumbnail" : "main image";
  EXPECT_EQ(asThumbnail ? photo.thumb_width : photo.image_width, width) << what;
  EXPECT_EQ(asThumbnail ? photo.thumb_height : photo.image_height, height) << what;
  ASSERT_EQ(image.width, width) << what;
  ASSERT_EQ(image.height, height) << what;
  EXPECT_EQ(Quadrants(image), quadrants) << what;
}

TEST_P(OrientedSourceTest, MainImageAndThumbnailsShowTheUprightPicture) {
  const OrientationCase& c = GetParam();
  const std::string source = WriteTaggedQuadrants();
  ASSERT_EQ(test::ReadOrientation(source), c.orientation);
  const Pixels stored = ReadPixels(source);
  ASSERT_EQ(stored.width, 960);
  ASSERT_EQ(Quadrants(stored), "RG/BY");

  ExpectRendered(source, false, c.width, c.height, c.upright);

  builder_.settings.thumb_type = 1;
  builder_.settings.thumb_width = 180;
  builder_.settings.thumb_height = 120;
  ExpectRendered(source, true, c.fitWidth, c.fitHeight, c.upright);

  builder_.settings.thumb_type = 2;
  builder_.settings.thumb_width = 60;
  builder_.settings.thumb_height = 60;
  ExpectRendered(source, true, 60, 60, c.filled);
}

INSTANTIATE_TEST_SUITE_P(EveryOrientation, OrientedSourceTest, testing::ValuesIn(kOrientations),
                         [](const testing::TestParamInfo<OrientationCase>& info) {
                           return "Orientation" + std::to_string(info.param.orientation);
                         });

// A main image and thumbnail from one decode against the two renders they
// stand for.
PhotoRecord PhotoAt(const std::string& path) {
  PhotoRecord photo;
  photo.path = path;
  return photo;
}

struct PairCase {
  const char* name;
  ThumbnailSource source;
  int thumbType;
  int thumbStyle;
  int boxWidth, boxHeight;
};

void PrintTo(const PairCase& c, std::ostream* out) {
  *out << c.name;
}

const PairCase kPairCases[] = {
    {"FromMainImageFitWithRing", ThumbnailSource::kMainImage, 1, 9, 160, 120},
    {"FromMainImageFill", ThumbnailSource::kMainImage, 2, 1, 90, 100},
    {"FromSourceStretchWithRing", ThumbnailSource::kSource, 0, 12, 200, 90},
    {"FromSourceFit", ThumbnailSource::kSource, 1, 0, 120, 120},
    {"NearlyAsBigAsThePicture", ThumbnailSource::kSource, 1, 9, 700, 700},
};

class PairedRenderTest : public RenderPhotoTest, public testing::WithParamInterface<PairCase> {
 protected:
  PairedRenderTest() {
    builder_.settings.photo_quality = 90;
    builder_.settings.thumb_back_color = 0x00FF00;
    builder_.settings.thumb_type = GetParam().thumbType;
    builder_.settings.thumb_style = GetParam().thumbStyle;
    builder_.settings.thumb_width = GetParam().boxWidth;
    builder_.settings.thumb_height = GetParam().boxHeight;
  }

  // Two renders as the generators made them before: the main image, then
  // the thumbnail from the main image or from the source.
  PhotoRecord RenderTwice(const std::string& source, const std::string& prefix) {
    PhotoRecord photo = PhotoAt(source);
    const PhotoRenderer renderer(builder_.settings);
    renderer.Render(photo, dir_ / (prefix + "main.jpg"), false);
    if (GetParam().source == ThumbnailSource::kMainImage) photo.path = dir_ / (prefix + "main.jpg");
    renderer.Render(photo, dir_ / (prefix + "thumb.jpg"), true);
    return photo;
  }

  PhotoRecord RenderPaired(const std::string& source, const std::string& mainPath,
                           const std::string& thumbPath) {
    PhotoRecord photo = PhotoAt(source);
    PhotoRenderer(builder_.settings)
        .RenderMainAndThumbnail(photo, mainPath, thumbPath, GetParam().source);
    return photo;
  }

  // The pair and the two renders of `source`: the same records and main
  // image, thumbnails of the same size whose pixels differ by rounding.
  void ExpectLikeTwoRenders(const std::string& source) {
    const PhotoRecord twice = RenderTwice(source, "twice-");
    const PhotoRecord paired = RenderPaired(source, dir_ / "main.jpg", dir_ / "thumb.jpg");

    EXPECT_EQ(paired.path,
              GetParam().source == ThumbnailSource::kMainImage ? dir_ / "main.jpg" : source);
    EXPECT_EQ(paired.image_width, twice.image_width);
    EXPECT_EQ(paired.image_height, twice.image_height);
    EXPECT_EQ(paired.thumb_width, twice.thumb_width);
    EXPECT_EQ(paired.thumb_height, twice.thumb_height);
    EXPECT_TRUE(test::ReadFile(dir_ / "main.jpg") == test::ReadFile(dir_ / "twice-main.jpg"));
    const Pixels thumb = ReadPixels(dir_ / "thumb.jpg");
    const Pixels expected = ReadPixels(dir_ / "twice-thumb.jpg");
    ASSERT_EQ(thumb.width, paired.thumb_width);
    ASSERT_EQ(thumb.height, paired.thumb_height);
    ASSERT_EQ(expected.width, thumb.width);
    ASSERT_EQ(expected.height, thumb.height);
    ExpectSameAwayFromEdges(thumb, expected, source);
    if (GetParam().thumbStyle >= 8) ExpectRing(thumb, expected, source);
  }

  // Resampling a shrunk copy rounds sharp edges a little otherwise than
  // resampling a decode; everywhere else the pixels agree.
  static void ExpectSameAwayFromEdges(const Pixels& thumb, const Pixels& expected,
                                      const std::string& what) {
    int compared = 0;
    int differing = 0;
    for (int y = kReach; y + kReach < thumb.height; ++y) {
      for (int x = kReach; x + kReach < thumb.width; ++x) {
        if (!IsFlat(expected, x, y)) continue;
        ++compared;
        differing +=
            PixelNear(thumb, x, y, expected.at(x, y, 0), expected.at(x, y, 1), expected.at(x, y, 2))
                ? 0
                : 1;
      }
    }
    EXPECT_EQ(differing, 0) << what;
    // Near edges too, on average: a shift of the picture would show there.
    long total = 0;
    for (int y = 0; y < thumb.height; ++y) {
      for (int x = 0; x < thumb.width; ++x) {
        for (int c = 0; c < 3; ++c) total += std::abs(thumb.at(x, y, c) - expected.at(x, y, c));
      }
    }
    EXPECT_LT(static_cast<double>(total) / (thumb.width * thumb.height * 3), 1.0) << what;
    EXPECT_GT(compared, thumb.width * thumb.height / 5) << what;
  }

  // How far an edge reaches into its neighbours when scaled (the filter's
  // width) and JPEG coded.
  static constexpr int kReach = 3;

  // Whether the pixels within kReach of (x, y) are all near it.
  static bool IsFlat(const Pixels& image, int x, int y) {
    for (int dy = -kReach; dy <= kReach; ++dy) {
      for (int dx = -kReach; dx <= kReach; ++dx) {
        if (!PixelNear(image, x + dx, y + dy, image.at(x, y, 0), image.at(x, y, 1),
                       image.at(x, y, 2))) {
          return false;
        }
      }
    }
    return true;
  }

  // The outermost ring is the background, give or take the JPEG coding of
  // a line one pixel wide (no colour of the sources comes that near),
  // wherever it is in the thumbnail of two renders.
  static void ExpectRing(const Pixels& thumb, const Pixels& expected, const std::string& what) {
    const auto expectBackground = [&](int x, int y) {
      constexpr int kTolerance = 40;
      if (PixelNear(expected, x, y, 0, 255, 0, kTolerance)) {
        EXPECT_TRUE(PixelNear(thumb, x, y, 0, 255, 0, kTolerance)) << what << " " << x << "," << y;
      }
    };
    for (int x = 0; x < thumb.width; ++x) {
      expectBackground(x, 0);
      expectBackground(x, thumb.height - 1);
    }
    for (int y = 0; y < thumb.height; ++y) {
      expectBackground(0, y);
      expectBackground(thumb.width - 1, y);
    }
  }
};

// Colour blocks on a gradient: edges that a shift or a change of scale
// would move, and smooth parts between them.
std::string WriteBlocks(const std::string& path, int width, int height) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto red = static_cast<std::uint32_t>(x * 255 / width);
      const auto green = static_cast<std::uint32_t>(y * 255 / height);
      bitmap.Row(y)[x] = 0xFF000000u | red << 16 | green << 8 | 0x60;
    }
  }
  bitmap.FillRectangle(OpaqueColor(0x0000C8), 0, 0, width / 3, height / 2);
  bitmap.FillRectangle(OpaqueColor(0xC8C800), width / 2, height / 3, width / 4, height / 2);
  SaveJpeg(bitmap, path, 100);
  return path;
}

TEST_P(PairedRenderTest, GivesWhatTwoRendersGive) {
  ExpectLikeTwoRenders(WriteBlocks(dir_ / "wide.jpg", 1600, 1200));
  ExpectLikeTwoRenders(WriteBlocks(dir_ / "tall.jpg", 1000, 1500));
  test::WriteHalfTransparentPng(dir_ / "half.png", 800, 600, 200, 0, 0);
  ExpectLikeTwoRenders(dir_ / "half.png");
  const std::string stored = WriteBlocks(dir_ / "stored.jpg", 1200, 800);
  test::WriteWithOrientation(stored, dir_ / "turned.jpg", 6);
  ExpectLikeTwoRenders(dir_ / "turned.jpg");
}

INSTANTIATE_TEST_SUITE_P(Cases, PairedRenderTest, testing::ValuesIn(kPairCases),
                         [](const testing::TestParamInfo<PairCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(RenderPhotoTest, PairedThumbnailFromTheMainImageComesOnlyFromOneWrittenNow) {
  builder_.settings.thumb_width = 40;
  builder_.settings.thumb_height = 40;
  builder_.settings.thumb_type = 1;
  const PhotoRenderer renderer(builder_.settings);

  // An unreadable source leaves an earlier main image standing at the path:
  // no thumbnail is made from it, and no thumbnail size recorded.
  test::WriteSolidImage(dir_ / "earlier.jpg", 200, 100, 10, 20, 30);
  test::WriteFile(dir_ / "broken.jpg", "no image");
  PhotoRecord fromEarlier = PhotoAt(dir_ / "broken.jpg");
  const PhotoOutcome leftOut = renderer.RenderMainAndThumbnail(
      fromEarlier, dir_ / "earlier.jpg", dir_ / "thumb-1.jpg", ThumbnailSource::kMainImage);
  EXPECT_EQ(leftOut.thumbnail, WriteStatus::kLeftOut);
  EXPECT_EQ(fromEarlier.path, dir_ / "earlier.jpg");
  EXPECT_EQ(fromEarlier.image_width, 0);
  EXPECT_EQ(fromEarlier.thumb_width, 0);
  EXPECT_FALSE(test::FileExists(dir_ / "thumb-1.jpg"));

  // A main image that cannot be written: no thumbnail either.
  test::WriteSolidImage(dir_ / "source.jpg", 300, 100, 10, 20, 30);
  PhotoRecord unwritten = PhotoAt(dir_ / "source.jpg");
  renderer.RenderMainAndThumbnail(unwritten, dir_ / "missing/main.jpg", dir_ / "thumb-2.jpg",
                                  ThumbnailSource::kMainImage);
  EXPECT_EQ(unwritten.image_width, 300);
  EXPECT_EQ(unwritten.thumb_width, 0);
  EXPECT_FALSE(test::FileExists(dir_ / "thumb-2.jpg"));

  // From the source, the thumbnail does not need the main image's file.
  PhotoRecord fromSource = PhotoAt(dir_ / "source.jpg");
  renderer.RenderMainAndThumbnail(fromSource, dir_ / "missing/main.jpg", dir_ / "thumb-3.jpg",
                                  ThumbnailSource::kSource);
  EXPECT_EQ(fromSource.thumb_width, 40);
  EXPECT_EQ(ReadPixels(dir_ / "thumb-3.jpg").height, 13);
}

// A main image the system refuses (a full disk, something in the way) is
// drawn to its end all the same: its thumbnail, from the same decode, is
// the one the photo gets whenever its main image is written.
class RefusedMainImageTest : public RenderPhotoTest,
                             public testing::WithParamInterface<test::Refusal> {};

TEST_P(RefusedMainImageTest, LeavesTheThumbnailOfTheOneDecode) {
  const test::RefusedPlace place(GetParam());
  if (!place.unavailable().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(place.unavailable());
  builder_.settings.thumb_width = 160;
  builder_.settings.thumb_height = 120;
  builder_.settings.thumb_type = 1;
  builder_.settings.thumb_style = 9;
  const PhotoRenderer renderer(builder_.settings);
  const std::string source = WriteBlocks(dir_ / "blocks.jpg", 1600, 1200);

  PhotoRecord written = PhotoAt(source);
  const PhotoOutcome whole = renderer.RenderMainAndThumbnail(
      written, dir_ / "main.jpg", dir_ / "thumb-whole.jpg", ThumbnailSource::kSource);
  PhotoRecord refused = PhotoAt(source);
  const PhotoOutcome outcome = renderer.RenderMainAndThumbnail(
      refused, place.path(), dir_ / "thumb-refused.jpg", ThumbnailSource::kSource);

  ASSERT_EQ(whole.main_image, WriteStatus::kWritten);
  EXPECT_EQ(outcome.main_image, WriteStatus::kRefused);
  EXPECT_EQ(outcome.thumbnail, WriteStatus::kWritten);
  EXPECT_FALSE(std::filesystem::is_regular_file(place.path()));
  EXPECT_TRUE(test::ReadFile(dir_ / "thumb-refused.jpg") ==
              test::ReadFile(dir_ / "thumb-whole.jpg"))
      << "the thumbnail came from another decode";
  EXPECT_EQ(refused.thumb_width, written.thumb_width);
  EXPECT_EQ(refused.image_width, written.image_width);
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedMainImageTest, testing::ValuesIn(test::kRefusals),
                         test::ByRefusal);

}  // namespace
}  // namespace album

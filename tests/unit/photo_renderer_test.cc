#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/album_builder.h"
#include "core/platform/imaging.h"
#include "tests/support/test_support.h"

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
  test::WriteFile(dir_ / "huge.ppm", "P6\n20000 15000\n255\n");
  builder_.settings.thumb_width = 50;
  builder_.settings.thumb_height = 50;
  for (const char* name : {"missing.jpg", "garbage.jpg", "huge.ppm"}) {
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
  const std::string source = test::CorpusPhoto("landscape_6.jpg");
  if (source.empty()) GTEST_SKIP() << "no photo corpus";
  const int index = AddPhoto(source);
  const std::string out = Render(index, false);
  EXPECT_EQ(test::ReadFile(out).find("Exif"), std::string::npos);
  EXPECT_EQ(ReadPixels(out).width, builder_.photos[index].image_width);
}

TEST_F(RenderPhotoTest, OrientedCorpusPhotosComeOutAsLibvipsTurnsThemUpright) {
  const struct {
    const char* name;
    int width, height;  // upright
  } cases[] = {
      {"canon_hdr_NO.jpg", 1536, 2048},  // 6: a quarter turn
      {"landscape_6.jpg", 600, 450},
      {"portrait_3.jpg", 450, 600},  // 3: upside down
  };
  for (const auto& c : cases) {
    const std::string source = test::CorpusPhoto(c.name);
    if (source.empty()) GTEST_SKIP() << "no photo corpus";
    const int index = AddPhoto(source);

    const Pixels written = ReadPixels(Render(index, false));

    EXPECT_EQ(builder_.photos[index].image_width, c.width) << c.name;
    EXPECT_EQ(builder_.photos[index].image_height, c.height) << c.name;
    const Pixels upright = test::ReadUprightPixels(source);
    ASSERT_EQ(written.width, c.width) << c.name;
    ASSERT_EQ(written.height, c.height) << c.name;
    ASSERT_EQ(upright.width, c.width) << c.name;
    int differing = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const bool near =
            PixelNear(written, x, y, upright.at(x, y, 0), upright.at(x, y, 1), upright.at(x, y, 2));
        differing += near ? 0 : 1;
      }
    }
    EXPECT_EQ(differing, 0) << c.name;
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

}  // namespace
}  // namespace album

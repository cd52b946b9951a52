/*
 * Checks the pixel drawing of Bitmap, the saving of JPEG files, the opening of source images, and
 * the status an ImagingError carries when one of these fails. Drawing tests clear a small bitmap
 * to one colour, draw on it and compare it as rows of characters, so a failure prints as a
 * picture. File tests write into a temporary folder and read the result back. Failures are reduced
 * to a WriteStatus by StatusOf, which tells a source that is left out from a file the system
 * refused and from a shortage of descriptors. Tests that use up descriptors do so in a child
 * process, so that the limit does not touch the other tests.
 */
#include "core/platform/imaging.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vips/vips.h>
// After vips.h, which it needs.
#include <vips/vector.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/platform/imaging_library.h"
#include "tests/support/child_values.h"
#include "tests/support/photo_files.h"
#include "tests/support/refused_place.h"
#include "tests/support/test_photo_set.h"
#include "tests/support/test_photos.h"
#include "tests/support/test_support.h"
#include "tests/support/visible_skip.h"

namespace album {
namespace {

using test::TempDir;

// Pixels hold alpha in the high byte, then red, green and blue. Both colours are opaque, so
// neither can be mistaken for the transparent black of a new bitmap.
constexpr std::uint32_t kBack = 0xFF000000;
constexpr std::uint32_t kInk = 0xFFFFFFFF;

// The bitmap as rows of characters, one per pixel, named by `names`.
std::vector<std::string> Picture(const Bitmap& bitmap,
                                 const std::map<std::uint32_t, char>& names = {{kBack, '.'},
                                                                               {kInk, '#'}}) {
  std::vector<std::string> rows;
  for (int y = 0; y < bitmap.height(); ++y) {
    std::string row;
    for (int x = 0; x < bitmap.width(); ++x) {
      const auto name = names.find(bitmap.Pixel(x, y));
      // A colour without a name becomes '?', which no expected picture contains, so a stray or
      // blended colour fails the comparison instead of passing for background.
      row += name == names.end() ? '?' : name->second;
    }
    rows.push_back(row);
  }
  return rows;
}

// A new bitmap is all zeros, which Picture would show as '?'; clearing it to kBack makes untouched
// pixels read as '.'.
Bitmap Cleared(int width, int height) {
  Bitmap bitmap(width, height);
  bitmap.Clear(kBack);
  return bitmap;
}

// Red and blue change places and green stays: 0x00123456 has red 0x56, green 0x34 and blue 0x12,
// which gives 0xFF563412. Whatever the high byte held, it becomes 0xFF.
TEST(OpaqueColorTest, MovesRedFromTheLowByteAndMakesItOpaque) {
  const struct {
    int colorRef;
    std::uint32_t pixel;
  } cases[] = {
      {0x000000FF, 0xFFFF0000}, {0x0000FF00, 0xFF00FF00}, {0x00FF0000, 0xFF0000FF},
      {0x00123456, 0xFF563412}, {0x7F010203, 0xFF030201},  // the high byte is not a colour
      {-1, 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OpaqueColor(c.colorRef), c.pixel) << std::hex << c.colorRef;
  }
}

TEST(BitmapTest, RefusesSidesOfZeroOrLessAndSizesOverThePixelLimit) {
  const struct {
    int width;
    // The first large size is 2^28 + 2^14 pixels. The second has 2^29 in one row, and at four
    // bytes a pixel that is 2^31 bytes, one more than a signed 32-bit int can hold.
    int height;
  } cases[] = {{0, 1}, {1, 0}, {-1, 5}, {5, -1}, {(1 << 14) + 1, 1 << 14}, {1 << 29, 1}};
  for (const auto& c : cases) {
    EXPECT_THROW(Bitmap(c.width, c.height), ImagingError) << c.width << " x " << c.height;
  }
}

TEST(BitmapTest, StartsTransparentBlack) {
  const Bitmap bitmap(3, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(bitmap.Pixel(x, y), 0u);
  }
}

// The input gives each pixel a different high byte, and the four pixels read back all have 0xFF
// there. The low bytes count from 1 in row order, so a swapped row or column would show.
TEST(BitmapTest, FromPixelsKeepsTheRowOrderAndIgnoresAlpha) {
  const std::vector<std::uint32_t> pixels = {0x00000001, 0x12000002, 0x34000003,
                                             0x56000004, 0x78000005, 0xFF000006};
  const Bitmap bitmap = Bitmap::FromPixels(3, 2, pixels);
  EXPECT_EQ(bitmap.Pixel(0, 0), 0xFF000001u);
  EXPECT_EQ(bitmap.Pixel(2, 0), 0xFF000003u);
  EXPECT_EQ(bitmap.Pixel(0, 1), 0xFF000004u);
  EXPECT_EQ(bitmap.Pixel(2, 1), 0xFF000006u);
  // Six pixels cannot fill 3 x 3, which needs nine; the call must throw rather than read past the
  // end of the vector.
  EXPECT_THROW(Bitmap::FromPixels(3, 3, pixels), ImagingError);
}

TEST(BitmapTest, DrawLineCoversBothEndsAndCutsOffWhatLiesOutside) {
  const struct {
    const char* name;
    int x0, y0, x1, y1;
    std::vector<std::string> picture;
  } cases[] = {
      {"horizontal", 1, 1, 4, 1, {"......", ".####.", "......", "......"}},
      {"backwards", 4, 1, 1, 1, {"......", ".####.", "......", "......"}},
      {"vertical", 2, 0, 2, 3, {"..#...", "..#...", "..#...", "..#..."}},
      {"point", 3, 2, 3, 2, {"......", "......", "...#..", "......"}},
      {"diagonal", 0, 0, 3, 3, {"#.....", ".#....", "..#...", "...#.."}},
      {"steep", 0, 0, 1, 3, {"#.....", "#.....", ".#....", ".#...."}},
      {"through", -3, 2, 9, 2, {"......", "......", "######", "......"}},
      {"end outside", 5, -2, 5, 1, {".....#", ".....#", "......", "......"}},
      {"outside", -1, -5, -1, 9, {"......", "......", "......", "......"}},
      {"far end",
       2,
       3,
       std::numeric_limits<int>::max(),
       3,
       {"......", "......", "......", "..####"}},
  };
  for (const auto& c : cases) {
    Bitmap bitmap = Cleared(6, 4);
    bitmap.DrawLine(kInk, c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(Picture(bitmap), c.picture) << c.name;
  }
}

// The same numbers cover different pixels. An outline at 1, 1 of 3 x 2 runs through column 1 + 3 =
// 4 and row 1 + 2 = 3, so it is one pixel wider and higher than the fill, which ends at column 3
// and row 2.
TEST(BitmapTest, RectangleOutlineCoversBothFarSidesAndFillStopsBeforeThem) {
  Bitmap outline = Cleared(6, 5);
  outline.DrawRectangle(kInk, 1, 1, 3, 2);
  EXPECT_EQ(Picture(outline),
            (std::vector<std::string>{"......", ".####.", ".#..#.", ".####.", "......"}));

  Bitmap fill = Cleared(6, 5);
  fill.FillRectangle(kInk, 1, 1, 3, 2);
  EXPECT_EQ(Picture(fill),
            (std::vector<std::string>{"......", ".###..", ".###..", "......", "......"}));
}

// Clipping cuts the rectangle and does not move it: from -1 with width 3 it spans columns -1 to 1,
// of which 0 and 1 are visible. A zero or negative side fills nothing.
TEST(BitmapTest, FillIsClippedAndEmptyRectanglesFillNothing) {
  const struct {
    int x, y, w, h;
    std::vector<std::string> picture;
  } cases[] = {
      {-1, -1, 3, 2, {"##..", "....", "...."}},
      {2, 1, 10, 10, {"....", "..##", "..##"}},
      {1, 1, 0, 2, {"....", "....", "...."}},
      {1, 1, 2, -1, {"....", "....", "...."}},
  };
  for (const auto& c : cases) {
    Bitmap bitmap = Cleared(4, 3);
    bitmap.FillRectangle(kInk, c.x, c.y, c.w, c.h);
    EXPECT_EQ(Picture(bitmap), c.picture) << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
}

TEST(BitmapTest, TextureRepeatsFromItsOriginInBothDirections) {
  const std::uint32_t a = 0xFF0000AA, b = 0xFF0000BB, c = 0xFF0000CC;
  const std::vector<std::uint32_t> texels = {a, b, c, c, c, c};  // 3 wide, 2 high
  const Bitmap texture = Bitmap::FromPixels(3, 2, texels);
  const std::map<std::uint32_t, char> names = {{kBack, '.'}, {a, 'a'}, {b, 'b'}, {c, 'c'}};

  Bitmap bitmap = Cleared(7, 4);
  // The texture's origin is at 2, 1 and the filled area starts one column left of it and one row
  // above, so the offsets go negative and must wrap upwards. Column 1 is offset -1, which is texel
  // 2 of 3, a 'c'; row 0 is offset -1, which is the lower texture row, all 'c'.
  bitmap.FillRectangleWithTexture(texture, 2, 1, 1, 0, 5, 4);
  EXPECT_EQ(Picture(bitmap, names),
            (std::vector<std::string>{".ccccc.", ".cabca.", ".ccccc.", ".cabca."}));
}

// An odd number of rows leaves the middle one in place: rows 1 2, 3 4, 5 6 become 5 6, 3 4, 1 2.
// The order within a row must not change.
TEST(BitmapTest, FlipVerticalReversesTheRows) {
  const std::vector<std::uint32_t> pixels = {1, 2, 3, 4, 5, 6};
  Bitmap bitmap = Bitmap::FromPixels(2, 3, pixels);
  bitmap.FlipVertical();
  EXPECT_EQ(bitmap.Pixel(0, 0), 0xFF000005u);
  EXPECT_EQ(bitmap.Pixel(1, 1), 0xFF000004u);
  EXPECT_EQ(bitmap.Pixel(1, 2), 0xFF000002u);
}

TEST(SaveJpegTest, WritesTheBitmapsPixels) {
  const TempDir dir;
  Bitmap bitmap(16, 8);
  bitmap.Clear(OpaqueColor(0x0000FF));                      // red
  bitmap.FillRectangle(OpaqueColor(0xFF0000), 8, 0, 8, 8);  // blue right half
  SaveJpeg(bitmap, dir / "a.jpg", 100);

  const test::Pixels pixels = test::ReadPixels(dir / "a.jpg");
  ASSERT_EQ(pixels.width, 16);
  ASSERT_EQ(pixels.height, 8);
  // JPEG is lossy, so colours are compared with a tolerance, and both points lie well away from
  // the edge at column 8, where red and blue may bleed into each other.
  EXPECT_TRUE(test::PixelNear(pixels, 2, 4, 255, 0, 0));
  EXPECT_TRUE(test::PixelNear(pixels, 13, 4, 0, 0, 255));
  // The saved file must be alone in the folder, with no temporary file left beside it.
  EXPECT_EQ(test::ListFolder(dir.path()), (std::vector<std::string>{"a.jpg"}));
}

// Out-of-range qualities are held to the nearest bound and not refused, so the file must match,
// byte for byte, the one written at that bound.
TEST(SaveJpegTest, HoldsTheQualityToOneThroughHundred) {
  const TempDir dir;
  Bitmap bitmap(8, 8);
  bitmap.Clear(OpaqueColor(0x336699));
  const struct {
    int quality;
    int same_as;
  } cases[] = {{0, 1}, {-40, 1}, {101, 100}, {5000, 100}};
  for (const auto& c : cases) {
    SaveJpeg(bitmap, dir / "given.jpg", c.quality);
    SaveJpeg(bitmap, dir / "bound.jpg", c.same_as);
    EXPECT_EQ(test::ReadFile(dir / "given.jpg"), test::ReadFile(dir / "bound.jpg")) << c.quality;
  }
  // After the loop bound.jpg holds quality 100. That quality 50 gives other bytes shows that the
  // setting has an effect, without which the comparisons above would prove nothing.
  SaveJpeg(bitmap, dir / "other.jpg", 50);
  EXPECT_NE(test::ReadFile(dir / "other.jpg"), test::ReadFile(dir / "bound.jpg"));
}

TEST(SaveJpegTest, ReplacesAnEarlierFile) {
  const TempDir dir;
  test::WriteFile(dir / "a.jpg", "old");
  SaveJpeg(Cleared(4, 4), dir / "a.jpg", 90);
  EXPECT_EQ(test::ReadPixels(dir / "a.jpg").width, 4);
}

// The missing folder is not created on the way: the save throws, and the temporary folder stays
// empty.
TEST(SaveJpegTest, FailureThrowsAndLeavesNothingBehind) {
  const TempDir dir;
  EXPECT_THROW(SaveJpeg(Cleared(4, 4), dir / "missing/a.jpg", 90), ImagingError);
  EXPECT_TRUE(test::ListFolder(dir.path()).empty());
}

// The match is exact: another case, a trailing space, an empty type and an unknown one all throw,
// and none falls back to JPEG.
TEST(EncoderTest, FindsTheJpegEncoderByItsExactType) {
  EXPECT_EQ(GetEncoderClsid(u"image/jpeg"), EncoderClsid::kJpeg);
  for (const std::u16string_view type : {u"image/JPEG", u"image/jpeg ", u"", u"image/x-none"}) {
    EXPECT_THROW(GetEncoderClsid(type), ImagingError);
  }
}

// The result is true when the strings differ, the reverse of an equality test. Lengths count too:
// the view of 11 units includes the null after the ten letters, so it differs from the plain text.
TEST(EncoderTest, WideStringsDifferUnlessLengthAndEveryUnitMatch) {
  const struct {
    std::u16string_view a;
    std::u16string_view b;
    bool differ;
  } cases[] = {
      {u"image/jpeg", u"image/jpeg", false},
      {{}, u"", false},  // a missing string is the empty one
      {u"", u"", false},
      {u"image/jpeg", u"image/jpe", true},
      {u"image/jpe", u"image/jpeg", true},
      {u"image/jpeg", u"Image/jpeg", true},
      {u"image/jpeg", std::u16string_view(u"image/jpeg\0", 11), true},
      {u"\u00e9", u"e\u0301", true},  // nothing is normalised
  };
  for (const auto& c : cases) {
    // Narrowed to bytes for the failure message only; units above 0xFF lose their high part there.
    EXPECT_EQ(WideStringsDiffer(c.a, c.b), c.differ)
        << std::string(c.a.begin(), c.a.end()) << " / " << std::string(c.b.begin(), c.b.end());
  }
}

TEST(SourceImageTest, KnowsItsSizeFromTheFile) {
  const TempDir dir;
  test::WriteSolidImage(dir / "a.png", 7, 5, 1, 2, 3);
  test::WriteSolidImage(dir / "b.jpg", 30, 40, 1, 2, 3);
  const SourceImage png = SourceImage::Open(dir / "a.png");
  EXPECT_EQ(png.width(), 7);
  EXPECT_EQ(png.height(), 5);
  const SourceImage jpeg = SourceImage::Open(dir / "b.jpg");
  EXPECT_EQ(jpeg.width(), 30);
  EXPECT_EQ(jpeg.height(), 40);
}

TEST(SourceImageTest, RefusesWhatIsNoImageAndImagesOverThePixelLimit) {
  const TempDir dir;
  test::WriteFile(dir / "text.jpg", "not an image at all");
  test::WriteFile(dir / "empty.png", "");
  // Headers alone: the size is read before any pixel.
  test::WriteTiffHeader(dir / "huge.tif", 20000, 15000);
  // Both large headers claim 300,000,000 pixels, one by its area and one mostly by its width.
  test::WriteTiffHeader(dir / "wide.tif", 300000, 1000);
  // A header of the same kind with a small size does open, so the two large files are refused for
  // their size and not for having no pixels.
  test::WriteTiffHeader(dir / "small.tif", 200, 100);
  ASSERT_EQ(mkfifo((dir / "pipe.jpg").c_str(), 0600), 0);  // would block an open
  for (const char* name :
       {"missing.jpg", "text.jpg", "empty.png", "huge.tif", "wide.tif", "pipe.jpg", "."}) {
    EXPECT_THROW(SourceImage::Open(dir / name), ImagingError) << name;
  }
  EXPECT_EQ(SourceImage::Open(dir / "small.tif").width(), 200);
}

// Decodes each photo of `folder` into a small JPEG: nothing printed, and a
// whole picture from every photo but the `unreadable` ones.
void ExpectDecodedQuietly(const std::string& folder, const std::vector<std::string>& names,
                          const std::set<std::string>& unreadable) {
  const TempDir dir;
  // The capture lasts over all the photos and must be ended by GetCapturedStderr below, on which
  // the check for silence rests.
  testing::internal::CaptureStderr();
  for (const std::string& name : names) {
    const std::string out = dir / (name + ".jpg");
    try {
      const SourceImage source = SourceImage::Open(folder + "/" + name);
      SaveScaledJpeg(
          source,
          {.width = 64, .height = 48, .cropWidth = source.width(), .cropHeight = source.height()},
          out, 85);
    } catch (const ImagingError&) {
      // A damaged photo may make no file; it must not crash or print.
    }
    // Photos listed as unreadable are held only to the silence and to not crashing; they may or
    // may not leave a file.
    if (!unreadable.contains(name)) {
      const test::Pixels pixels = test::ReadPixels(out);
      EXPECT_EQ(pixels.width, 64) << name;
      EXPECT_EQ(pixels.height, 48) << name;
    }
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(SourceImageTest, DecodesEveryTestPhotoQuietly) {
  const std::string made = test::ReadFile(test::TestPhotoPath(test::kTestPhotoSetMade));
  std::vector<std::string> names;
  std::istringstream lines(made);
  for (std::string name; std::getline(lines, name);) names.push_back(name);
  // An empty list would let the loop over the photos pass without decoding anything.
  ASSERT_FALSE(names.empty());
  ExpectDecodedQuietly(test::TestPhotoFolder(), names, {test::photos::kTruncatedHeic});
}

// Real cameras write what no encoder of ours does: maker notes, EXIF blocks
// that break their own rules (image00971.jpg, 87_OSError.jpg), a phone's
// HEIC and a JPEG damaged in the wild (corrupted.jpg).
TEST(SourceImageTest, DecodesEveryCorpusPhotoQuietly) {
  const std::string known = test::CorpusPhoto("42_IndexError.jpg");
  if (known.empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI("no photo corpus");
  // One known photo serves to find the folder. Whatever ListFolder returns for it is then taken
  // for a photo that must decode, except the one named as damaged.
  const std::string folder = known.substr(0, known.rfind('/'));
  ExpectDecodedQuietly(folder, test::ListFolder(folder), {"corrupted.jpg"});
}

// What became of the file an imaging operation went to write: kWritten, or
// the status of the ImagingError it threw.
WriteStatus StatusOf(const std::function<void()>& operation) {
  try {
    operation();
    return WriteStatus::kWritten;
  } catch (const ImagingError& error) {
    return error.status();
  }
}

// The whole source, scaled to 32 x 24.
void SaveSmall(const SourceImage& source, const std::string& path) {
  SaveScaledJpeg(
      source,
      {.width = 32, .height = 24, .cropWidth = source.width(), .cropHeight = source.height()}, path,
      85);
}

WriteStatus SaveStatus(const SourceImage& source, const std::string& path) {
  return StatusOf([&] { SaveSmall(source, path); });
}

// Nothing is written here, so kWritten means just that the source opened without an error.
WriteStatus OpenStatus(const std::string& path) {
  return StatusOf([&] { (void)SourceImage::Open(path); });
}

// StatusOf `operation` run in a child that may open no descriptor.
WriteStatus StatusWithNoDescriptorLeft(const std::function<void()>& operation) {
  const std::vector<long long> status = test::ValuesFromChild([&] {
    // The sanitizers check the type of an error once, with descriptors of
    // their own: here, while there are some.
    (void)StatusOf([] { throw ImagingError("checked"); });
    // Set in the child, so that the test process keeps its own limit, and just before the
    // operation, so that nothing else has to open a file under it.
    const test::DescriptorLimit none(0);
    return std::vector<long long>{static_cast<long long>(StatusOf(operation))};
  });
  // The status crosses the process boundary as a number. If the child sent none, at() throws
  // instead of reading past the end.
  return static_cast<WriteStatus>(status.at(0));
}

// A JPEG file cannot hold the main image of a wider or taller picture.
TEST(SourceImageTest, LeavesOutPicturesWiderOrTallerThanAJpegHolds) {
  // The limit of 65500 is inclusive on each side, and one more is left out. The other side is 4,
  // so the picture has only about 262,000 pixels and the pixel limit plays no part.
  const TempDir dir;
  const struct {
    const char* name;
    std::uint32_t width;  // in a header alone: the size is read before any pixel
    std::uint32_t height;
    WriteStatus status;
  } cases[] = {
      {"widest.tif", 65500, 4, WriteStatus::kWritten},
      {"tallest.tif", 4, 65500, WriteStatus::kWritten},
      {"too wide.tif", 65501, 4, WriteStatus::kLeftOut},
      {"too tall.tif", 4, 65501, WriteStatus::kLeftOut},
  };
  for (const auto& c : cases) {
    test::WriteTiffHeader(dir / c.name, c.width, c.height);
    EXPECT_EQ(OpenStatus(dir / c.name), c.status) << c.name;
  }
}

TEST(SourceImageTest, ASourceThatCannotBeReadIsLeftOut) {
  const TempDir dir;
  test::WriteFile(dir / "text.jpg", "not an image at all");
  for (const char* name : {"missing.jpg", "text.jpg", "."}) {
    EXPECT_EQ(OpenStatus(dir / name), WriteStatus::kLeftOut) << name;
  }
}

// Neither a source nor a new file can be opened: the render may succeed
// once other renders let descriptors go.
TEST(SaveScaledJpegTest, RunningOutOfDescriptorsIsAShortage) {
  const TempDir dir;
  test::WritePatternImage(dir / "a.png", 64, 48);
  // Opened while descriptors are still to be had, so the second child below meets the shortage in
  // the save and not in the opening. The first save shows that this source can be rendered.
  const SourceImage source = SourceImage::Open(dir / "a.png");
  EXPECT_EQ(SaveStatus(source, dir / "a.jpg"), WriteStatus::kWritten);

  EXPECT_EQ(StatusWithNoDescriptorLeft([&] { (void)SourceImage::Open(dir / "a.png"); }),
            WriteStatus::kShortOfResources);
  EXPECT_EQ(StatusWithNoDescriptorLeft([&] { SaveSmall(source, dir / "b.jpg"); }),
            WriteStatus::kShortOfResources);
}

// Scaling builds and drops one resampling operation per picture: photos
// rendered side by side do so on many threads at once, and every file must
// still be the one a lone render writes. The library's generated vector code
// is freed without a lock: with it, this crashed one run in ten or so.
TEST(SaveScaledJpegTest, ManyThreadsAtOnceWriteWhatOneWrites) {
  StartImagingLibrary();
  // Checked once the library has started and before any thread runs; the assertion ends the test
  // here rather than let the threads race.
  ASSERT_FALSE(vips_vector_isenabled()) << "generated vector code races between threads";
  const TempDir dir;
  test::WritePatternImage(dir / "a.png", 100, 75);
  const SourceImage source = SourceImage::Open(dir / "a.png");
  SaveSmall(source, dir / "alone.jpg");
  const std::string alone = test::ReadFile(dir / "alone.jpg");

  constexpr int kThreads = 8;
  constexpr int kRounds = 150;
  // The outer vector has its full size before the threads start, and each thread appends only to
  // its own element, so no lock is needed.
  std::vector<std::vector<std::string>> written(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index is copied because the loop goes on changing it; the rest is captured by reference
    // and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      // Each thread writes to a path of its own, so what they share is the source and the library,
      // not the output file.
      const std::string path = dir / ("t" + std::to_string(t) + ".jpg");
      for (int round = 0; round < kRounds; ++round) {
        SaveSmall(source, path);
        written[t].push_back(test::ReadFile(path));
      }
      // Runs on the worker itself, after its last save.
      EndImagingOnThisThread();
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Compared only after the joins, on the test's own thread, where a failed ASSERT ends the whole
  // test; inside a worker it would only leave the lambda. In all 8 * 150 = 1200 files are
  // compared.
  for (int t = 0; t < kThreads; ++t) {
    for (int round = 0; round < kRounds; ++round) {
      ASSERT_EQ(written[t][round], alone) << "thread " << t << ", round " << round;
    }
  }
}

class SaveScaledJpegRefusedTest : public testing::TestWithParam<test::Refusal> {};

// Told apart from a source that cannot be decoded, which is left out.
TEST_P(SaveScaledJpegRefusedTest, SaysTheSystemRefusedTheFile) {
  const test::RefusedPlace place(GetParam());
  if (!place.unavailable().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(place.unavailable());
  const TempDir dir;
  test::WritePatternImage(dir / "a.png", 64, 48);

  // The source lies in an ordinary temporary folder and can be read, so a refusal has to come from
  // the place the file is written to.
  EXPECT_EQ(SaveStatus(SourceImage::Open(dir / "a.png"), place.path()), WriteStatus::kRefused);
}

INSTANTIATE_TEST_SUITE_P(Refusals, SaveScaledJpegRefusedTest, testing::ValuesIn(test::kRefusals),
                         test::ByRefusal);

}  // namespace
}  // namespace album

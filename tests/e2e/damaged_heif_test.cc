// A damaged HEIF photo comes out the same whatever was decoded before it:
// the decoder leaves the damaged part of the picture unwritten, which must
// hold zeros, never what an earlier photo left in reused memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/album_run.h"
#include "tests/support/test_photos.h"
#include "tests/support/test_support.h"

namespace album::test {
namespace {

constexpr Rgb kMagenta{255, 0, 255};
constexpr const char* kDamaged = "damaged.heif";

class DamagedHeifTest : public testing::Test {
 protected:
  // Writes the sources the runs share: the damaged photo (a small HEIC with
  // bytes of its picture changed) and the magenta pictures.
  void WriteSources() const {
    std::filesystem::create_directories(dir_ / "images");
    std::filesystem::copy_file(TestPhotoPath(photos::kDamagedHeic), dir_ / "images/" + kDamaged);
    WriteSolidImage(dir_ / "images/small.jpg", 640, 480, kMagenta.r, kMagenta.g, kMagenta.b);
    WriteSolidImage(dir_ / "images/large.jpg", 3000, 2000, kMagenta.r, kMagenta.g, kMagenta.b);
  }

  // The main image of the damaged photo, rendered by stripalbum on one
  // processor after the photos `before`, whose memory the decoder gets
  // again.
  std::string MainImageAfter(const std::vector<std::string>& before) {
    const AlbumRun run("stripalbum", dir_ / "config.xml",
                       dir_ / ("album" + std::to_string(runs_++)));
    TestConfig config{.title = "Trip", .desc = "", .photos = {}, .style = DefaultStyle()};
    for (const std::string& photo : before) config.photos.push_back({"Before", photo});
    config.photos.push_back({"Damaged", kDamaged});
    EXPECT_EQ(run.RunOnOneProcessor(config), 0);
    return ReadFile(run.AlbumPath("images/" + std::to_string(before.size()) + ".jpg"));
  }

 private:
  TempDir dir_;
  int runs_ = 0;
};

TEST_F(DamagedHeifTest, ComesOutAsAloneAfterOtherPhotos) {
  WriteSources();

  const std::string alone = MainImageAfter({});
  ASSERT_FALSE(alone.empty()) << "the damaged photo made no main image";
  const std::vector<std::string> befores[] = {
      {"small.jpg"}, {"large.jpg"}, {"small.jpg", kDamaged, "small.jpg"}};
  for (const std::vector<std::string>& before : befores) {
    EXPECT_TRUE(MainImageAfter(before) == alone)
        << "after " << testing::PrintToString(before) << " it differs from the photo alone";
  }
}

}  // namespace
}  // namespace album::test

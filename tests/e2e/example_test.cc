// The example configuration the README points at works as it stands: every
// program makes an album of it, and the first page shows thumbnails.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "core/album_builder.h"
#include "tests/support/album_run.h"
#include "tests/support/example_album.h"
#include "tests/support/test_support.h"

namespace album::test {
namespace {

// The src of every img element of a page, in page order.
std::vector<std::string> ImageSources(const std::string& page) {
  static const std::regex kImage(R"re(<img [^>]*src="([^"]*)")re");
  std::vector<std::string> sources;
  for (std::sregex_iterator it(page.begin(), page.end(), kImage), end; it != end; ++it) {
    sources.push_back((*it)[1]);
  }
  return sources;
}

std::vector<std::string> InFolder(const std::vector<std::string>& links,
                                  const std::string& folder) {
  std::vector<std::string> inside;
  for (const std::string& link : links) {
    if (link.starts_with(folder + "/")) inside.push_back(link);
  }
  return inside;
}

std::vector<std::string> NumberedImages(const std::string& folder, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(folder + "/" + std::to_string(i) + ".jpg");
  return names;
}

class ExampleAlbumTest : public testing::TestWithParam<std::string> {
 protected:
  // One collection for every program: they only read its pictures.
  static void SetUpTestSuite() {
    AlbumBuilder example;
    ASSERT_TRUE(example.LoadConfiguration(ExampleConfigPath()));
    photo_count_ = example.PhotoCount();
    per_page_ = example.settings.table_columns * example.settings.table_rows;
    collection_.emplace();
    ASSERT_TRUE(MakeExampleCollection(collection_->path()));
  }

  static void TearDownTestSuite() { collection_.reset(); }

  static int photo_count_;
  static int per_page_;
  static std::optional<TempDir> collection_;
};

int ExampleAlbumTest::photo_count_ = 0;
int ExampleAlbumTest::per_page_ = 0;
std::optional<TempDir> ExampleAlbumTest::collection_;

INSTANTIATE_TEST_SUITE_P(Programs, ExampleAlbumTest, testing::ValuesIn(AlbumPrograms()), ByValue);

TEST_P(ExampleAlbumTest, FirstPageShowsThumbnails) {
  ASSERT_GT(per_page_, 0) << "the example sets no thumbnail table";
  ASSERT_LT(per_page_, photo_count_) << "the example should fill more than one table";
  // A configuration of its own, as every run deletes its configuration.
  const AlbumRun album(GetParam(), *collection_ / (GetParam() + ".xml"), *collection_ / GetParam());
  ASSERT_EQ(RunExample(album), 0);

  const std::vector<std::string> sources = ImageSources(album.Page("index.htm"));
  // soloalbum renders thumbnails but shows the main image alone.
  if (GetParam() == "soloalbum") {
    EXPECT_EQ(InFolder(sources, "thumbs"), std::vector<std::string>{});
    EXPECT_EQ(InFolder(sources, "images"), NumberedImages("images", 1));
  } else {
    EXPECT_EQ(InFolder(sources, "thumbs"), NumberedImages("thumbs", per_page_));
  }
  for (const std::string& source : sources) {
    EXPECT_GT(ReadPixels(album.AlbumPath(source)).width, 0) << source;
  }
  // The sample maker made every picture the example names.
  for (const char* folder : {"images", "thumbs"}) {
    for (const std::string& image : NumberedImages(folder, photo_count_)) {
      EXPECT_TRUE(FileExists(album.AlbumPath(image))) << image;
    }
  }
}

}  // namespace
}  // namespace album::test

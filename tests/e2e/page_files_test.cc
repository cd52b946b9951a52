// The page files of every program: labelled UTF-8 by their first bytes,
// bounded in size whatever the configuration (tables of 2^31 cells,
// placeholder chains that expand to gigabytes), and escaped in linear time
// (titles of a megabyte of characters that escaping multiplies).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/page_bound.h"
#include "tests/support/album_run.h"
#include "tests/support/test_support.h"

namespace album::test {
namespace {

namespace fs = std::filesystem;

constexpr int kSuccess = 0;
constexpr const char* kMaxInt = "2147483647";
constexpr const char* kOldPage = "an earlier run's page\r\n";

// Generous: a page at its bound is held once in memory, and the sanitizers
// add their own. Without the bound these runs grow until memory runs out.
constexpr long kMemoryBound = 1536L << 20;
constexpr RunLimits kLimits{.time = std::chrono::minutes(4), .resident_bytes = 2 * kMemoryBound};

// A run of `program` on one small source.
class OnePhotoRun : public AlbumRun {
 public:
  explicit OnePhotoRun(std::string program) : AlbumRun(std::move(program)) {
    AddSource("a.png", 40, 30);
  }
};

// One photo on the default style, with `changes` applied.
TestConfig OnePhoto(const std::map<std::string, std::string>& changes = {}) {
  return {.title = "Trip",
          .desc = "Days",
          .photos = {{"P", "a.png"}},
          .style = DefaultStyleWith(changes)};
}

void ExpectBoundedRun(const RunReport& report) {
  EXPECT_FALSE(report.killed) << "ran past the watchdog's limits";
  EXPECT_EQ(report.exit_code, kSuccess);
  EXPECT_LT(report.peak_resident_bytes, kMemoryBound)
      << "peak resident MiB: " << (report.peak_resident_bytes >> 20);
}

void ExpectNoPageAboveTheBound(const std::string& album) {
  for (const auto& entry : fs::recursive_directory_iterator(album)) {
    if (entry.path().extension() == ".htm") {
      EXPECT_LE(entry.file_size(), kMaxPageBytes) << entry.path();
    }
  }
}

struct AbsurdTable {
  const char* name;
  const char* program;
  const char* columns;
  const char* rows;
  // Whether index.htm (the index page, or the gallery's first photo page)
  // passes the bound; a gallery table of negative width ends after one row.
  bool overflows;
};

void PrintTo(const AbsurdTable& c, std::ostream* os) {
  *os << c.name;
}

class AbsurdTableTest : public ::testing::TestWithParam<AbsurdTable> {};

TEST_P(AbsurdTableTest, SkipsThePageAndEndsAsDesigned) {
  const AbsurdTable& c = GetParam();
  const OnePhotoRun run(c.program);
  WriteFile(run.AlbumPath("index.htm"), kOldPage);

  ExpectBoundedRun(
      run.RunWatched(OnePhoto({{"table_columns", c.columns}, {"table_rows", c.rows}}), kLimits));
  EXPECT_TRUE(FileExists(run.AlbumPath("album.xml")));
  ExpectNoPageAboveTheBound(run.AlbumPath(""));
  if (c.overflows) {
    EXPECT_EQ(run.Page("index.htm"), kOldPage);
  } else {
    EXPECT_NE(run.Page("index.htm"), kOldPage);
  }
}

// One case per loop that an absurd table drives: the row loop of each
// layout with no columns (0 and below take the same path) and the cell loop
// with 2^31 - 1 columns. Strip and side share their loops.
INSTANTIATE_TEST_SUITE_P(
    Layouts, AbsurdTableTest,
    ::testing::Values(AbsurdTable{"ButtonsColumns", "buttonalbum", kMaxInt, "2", true},
                      AbsurdTable{"ButtonsRowsNoColumns", "buttonalbum", "0", kMaxInt, true},
                      AbsurdTable{"TextRowsNegativeColumns", "textalbum", "-5", kMaxInt, true},
                      AbsurdTable{"StripColumns", "stripalbum", kMaxInt, "2", true},
                      AbsurdTable{"StripRowsNegativeColumns", "stripalbum", "-5", kMaxInt, false},
                      AbsurdTable{"SideRowsNoColumns", "sidealbum", "0", kMaxInt, true},
                      AbsurdTable{"SideRowsNegativeColumns", "sidealbum", "-5", kMaxInt, false}),
    ByCaseName);

class EveryProgramTest : public ::testing::TestWithParam<std::string> {};

// Pages begin with the byte-order mark and then the designed bytes; the
// result file's declaration names its encoding, so it gets no mark.
TEST_P(EveryProgramTest, MarksPagesAsUtf8ButNotTheResultFile) {
  const OnePhotoRun run(GetParam());
  ASSERT_EQ(run.RunWatched(OnePhoto(), kLimits).exit_code, kSuccess);
  EXPECT_EQ(run.Page("index.htm").substr(0, 11), std::string(kPageStart) + "<html>\r\n");
  EXPECT_EQ(run.Page("album.xml").substr(0, 5), "<?xml");
}

// The title line expands to 1,000 font names of 1,000 photo titles of
// 3,000 bytes: 3 GB. Every page showing the title passes the bound.
TEST_P(EveryProgramTest, CutsAPlaceholderChainShort) {
  const OnePhotoRun run(GetParam());
  WriteFile(run.AlbumPath("index.htm"), kOldPage);
  TestConfig config = OnePhoto({{"font_name", Repeated("%%PhotoTitle%%", 1000)}});
  config.title = Repeated("%%FontName%%", 1000);
  config.photos[0].title = std::string(3000, 'x');

  ExpectBoundedRun(run.RunWatched(config, kLimits));
  EXPECT_TRUE(FileExists(run.AlbumPath("album.xml")));
  ExpectNoPageAboveTheBound(run.AlbumPath(""));
  EXPECT_EQ(run.Page("index.htm"), kOldPage);
}

// A megabyte of characters that escaping multiplies reaches the page whole.
TEST_P(EveryProgramTest, EscapesAMegabyteTitle) {
  const OnePhotoRun run(GetParam());
  constexpr int kCount = 1 << 19;
  TestConfig config = OnePhoto();
  config.title = std::string(kCount, '&') + std::string(kCount, '%');

  EXPECT_EQ(run.RunWatched(config, kLimits).exit_code, kSuccess);
  const std::string titleLine =
      "<title>" + Repeated("&amp;", kCount) + std::string(kCount, '%') + "</title>\r\n";
  EXPECT_NE(run.Page("index.htm").find(titleLine), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Programs, EveryProgramTest, ::testing::ValuesIn(AlbumPrograms()), ByValue);

}  // namespace
}  // namespace album::test

// The page files of every program: escaped in linear time (titles of a
// megabyte of characters that escaping multiplies).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace album::test {
namespace {

namespace fs = std::filesystem;

constexpr int kSuccess = 0;

// Guards only: hostile input must neither hang a run nor take all memory.
constexpr RunLimits kLimits{.time = std::chrono::minutes(4), .resident_bytes = 3L << 30};

// One run of `program` in a fresh folder: the configuration and its images
// folder with one small source, and the album folder beside them.
class AlbumRun {
 public:
  explicit AlbumRun(std::string program) : program_(std::move(program)) {
    fs::create_directory(dir_ / "images");
    fs::create_directory(dir_ / "album");
    WriteSolidImage(dir_ / "images/a.png", 40, 30, 200, 120, 40);
  }

  RunReport Run(const TestConfig& config) const {
    WriteFile(dir_ / "config.xml", config.ToXml());
    return RunWatched(ProgramPath(program_),
                      {LaunchToken(), dir_ / "config.xml", Album("album.xml"), "1"}, kLimits);
  }

  std::string Album(const std::string& relative) const { return dir_ / ("album/" + relative); }

 private:
  std::string program_;
  TempDir dir_;
};

// One photo on the default style, with `changes` applied.
TestConfig OnePhoto(const std::map<std::string, std::string>& changes = {}) {
  TestConfig config{.title = "Trip", .desc = "Days", .photos = {{"P", "a.png"}}, .style = {}};
  config.style = DefaultStyle();
  for (const auto& [key, value] : changes) config.style[key] = value;
  return config;
}

const std::vector<std::string> kPrograms = {"buttonalbum", "textalbum", "stripalbum", "sidealbum",
                                            "soloalbum"};

class EveryProgramTest : public ::testing::TestWithParam<std::string> {};

// A megabyte of characters that escaping multiplies reaches the page whole.
TEST_P(EveryProgramTest, EscapesAMegabyteTitle) {
  AlbumRun run(GetParam());
  constexpr int kCount = 1 << 19;
  TestConfig config = OnePhoto();
  config.title = std::string(kCount, '&') + std::string(kCount, '%');

  EXPECT_EQ(run.Run(config).exit_code, kSuccess);
  const std::string titleLine =
      "<title>" + Repeated("&amp;", kCount) + std::string(kCount, '%') + "</title>\r\n";
  EXPECT_NE(ReadFile(run.Album("index.htm")).find(titleLine), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Programs, EveryProgramTest, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace album::test

// A run clears the album's folders of the temporary files that an earlier
// run, killed while it replaced a file, left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace album::test {
namespace {

struct ProgramFolders {
  const char* program;
  // The folders the program writes into; "" is the album root.
  std::vector<std::string> folders;

  friend void PrintTo(const ProgramFolders& c, std::ostream* out) { *out << c.program; }
};

class StaleTemporaryFilesTest : public testing::TestWithParam<ProgramFolders> {};

TEST_P(StaleTemporaryFilesTest, ARunRemovesThoseOfEndedProcessesOnly) {
  TempDir dir;
  WriteSolidImage(dir / "photo.png", 40, 30, 200, 40, 40);
  const std::string ended = std::to_string(EndedProcessId());
  // This test outlives the run it starts.
  const std::string alive = std::to_string(getpid());
  std::vector<std::string> stale;
  std::vector<std::string> kept;
  for (const std::string& folder : GetParam().folders) {
    std::filesystem::create_directories(dir / ("album/" + folder));
    const std::string prefix = "album/" + folder + (folder.empty() ? "" : "/");
    stale.push_back(prefix + "0.jpg.tmp" + ended + "-0");
    stale.push_back(prefix + "index.htm.tmp" + ended + "-12");
    kept.push_back(prefix + "0.jpg.tmp" + alive + "-0");
    kept.push_back(prefix + "0.jpg.tmp12-");
    kept.push_back(prefix + "0.jpg.tmpx-1");
    kept.push_back(prefix + "notes.txt");
  }
  for (const std::string& name : stale) WriteFile(dir / name, "half written");
  for (const std::string& name : kept) WriteFile(dir / name, "kept");
  WriteFile(dir / "config.xml",
            TestConfig{"Trip", "", {{"One", dir / "photo.png"}}, DefaultStyle()}.ToXml());

  ASSERT_EQ(RunProgram(ProgramPath(GetParam().program),
                       {LaunchToken(), dir / "config.xml", dir / "album/album.xml", "1"}),
            0);
  for (const std::string& name : stale) EXPECT_FALSE(FileExists(dir / name)) << name;
  for (const std::string& name : kept) EXPECT_EQ(ReadFile(dir / name), "kept") << name;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, StaleTemporaryFilesTest,
    testing::Values(ProgramFolders{"buttonalbum",
                                   {"", "images", "thumbs", "pages", "border", "advanced"}},
                    ProgramFolders{"textalbum", {"", "images", "thumbs", "pages", "border"}},
                    ProgramFolders{"stripalbum", {"", "images", "thumbs", "border"}},
                    ProgramFolders{"sidealbum", {"", "images", "thumbs", "border"}},
                    ProgramFolders{"soloalbum", {"", "images", "thumbs", "border"}}),
    [](const testing::TestParamInfo<ProgramFolders>& info) { return info.param.program; });

}  // namespace
}  // namespace album::test

// A run clears the album's folders of the temporary files that an earlier
// run, killed while it replaced a file, left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/album_run.h"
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
  const AlbumRun run(GetParam().program);
  run.AddSource("photo.png", 40, 30, {200, 40, 40});
  const std::string ended = std::to_string(EndedProcessId());
  // This test outlives the run it starts.
  const std::string alive = std::to_string(getpid());
  std::vector<std::string> stale;
  std::vector<std::string> kept;
  for (const std::string& folder : GetParam().folders) {
    std::filesystem::create_directories(run.AlbumPath(folder));
    const std::string prefix = folder + (folder.empty() ? "" : "/");
    stale.push_back(prefix + "0.jpg.tmp" + ended + "-0");
    stale.push_back(prefix + "index.htm.tmp" + ended + "-12");
    kept.push_back(prefix + "0.jpg.tmp" + alive + "-0");
    kept.push_back(prefix + "0.jpg.tmp12-");
    kept.push_back(prefix + "0.jpg.tmpx-1");
    kept.push_back(prefix + "notes.txt");
  }
  for (const std::string& name : stale) WriteFile(run.AlbumPath(name), "half written");
  for (const std::string& name : kept) WriteFile(run.AlbumPath(name), "kept");

  ASSERT_EQ(run.Run({"Trip", "", {{"One", run.SourcePath("photo.png")}}, DefaultStyle()}), 0);
  for (const std::string& name : stale) EXPECT_FALSE(FileExists(run.AlbumPath(name))) << name;
  for (const std::string& name : kept) EXPECT_EQ(run.Page(name), "kept") << name;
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

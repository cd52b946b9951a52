// Clearing a folder of the temporary files that killed runs left behind.
#include "core/platform/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace album {
namespace {

// A child process that sleeps until the object goes.
class SleepingChild {
 public:
  SleepingChild() : pid_(fork()) {
    if (pid_ == 0) {
      for (;;) pause();
    }
  }
  ~SleepingChild() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  SleepingChild(const SleepingChild&) = delete;
  SleepingChild& operator=(const SleepingChild&) = delete;

  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};

TEST(StaleTemporaryFilesTest, OnlyFilesOfEndedProcessesNamedExactlyAsOursGo) {
  test::TempDir dir;
  const SleepingChild live;
  ASSERT_GT(live.pid(), 0);
  const std::string ended = std::to_string(test::EndedProcessId());
  const std::string alive = std::to_string(live.pid());
  const std::string self = std::to_string(getpid());
  const std::vector<std::string> stale = {
      "0.jpg.tmp" + ended + "-0",
      "index.htm.tmp" + ended + "-17",
      "a.tmp5.tmp" + ended + "-4294967295",
  };
  std::vector<std::string> kept = {
      "0.jpg.tmp" + alive + "-0",
      "0.jpg.tmp" + self + "-1",
      "notes.txt",
      "0.jpg",
      "0.jpg.tmp12-",
      "0.jpg.tmpx-1",
      "0.jpg.tmp" + ended + "-",
      "0.jpg.tmp-" + ended + "-1",
      "0.jpg.tmp+" + ended + "-1",
      "0.jpg.tmp" + ended + "-+1",
      "0.jpg.tmp" + ended + "_1",
      "0.jpg.tmp" + ended + "-1x",
      "0.jpg.tmp" + ended + "-1.bak",
      "0.jpg.TMP" + ended + "-1",
      "0.jpg.tmp0" + ended + "-1",
      "0.jpg.tmp" + ended + "-01",
      "0.jpg.tmp0-1",
      "0.jpg.tmp2147483648-1",
      "0.jpg.tmp" + ended + "-4294967296",
      ".tmp" + ended + "-1",
  };
  for (const std::string& name : stale) test::WriteFile(dir / name, "x");
  for (const std::string& name : kept) test::WriteFile(dir / name, "x");
  // Our naming on what is no plain file.
  const std::string folder = "folder.tmp" + ended + "-1";
  const std::string link = "link.tmp" + ended + "-2";
  std::filesystem::create_directory(dir / folder);
  std::filesystem::create_symlink("notes.txt", dir / link);
  kept.push_back(folder);
  kept.push_back(link);

  RemoveStaleTemporaryFiles(dir.path());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(test::ListFolder(dir.path()), kept);
}

}  // namespace
}  // namespace album

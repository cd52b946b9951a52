// A program run stopped at one moment of its work, for a test to act on it
// there (send it a signal, put another file in place of one of its own),
// then let it go on: the pause shim (pause_shim.cc) preloaded into it.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/album_run.h"
#include "tests/support/test_support.h"

namespace album::test {

// The moment: before the first call of `call` ("open", "openat", "write",
// "renameat", "unlink" or "mkdirat") on a path that holds `path_part`, or
// ends with it.
struct PausePoint {
  std::string call;
  std::string path_part;
  bool at_end = false;
};

class PausedRun {
 public:
  // Starts `program` with `args`, to stop at `point`, every signal at its
  // default action but those of `ignored`, which it ignores from its start
  // (as nohup or a shell's background job starts a program), with no core
  // dump.
  PausedRun(const std::string& program, const std::vector<std::string>& args,
            const PausePoint& point, const std::vector<int>& ignored = {});
  // A run still going is killed.
  ~PausedRun();
  PausedRun(const PausedRun&) = delete;
  PausedRun& operator=(const PausedRun&) = delete;

  // Waits until the run stops at its point; false when it ended first, or
  // did not get there within a minute.
  bool WaitForPause();
  void Signal(int signal) const;
  // Lets it go on from its point.
  void Resume();
  // Waits for its end; one still running after a minute is killed (hung).
  ChildEnd Wait();

 private:
  pid_t pid_ = -1;
  int paused_ = -1;  // read end: a byte once it stops
  int resume_ = -1;  // our end: a byte lets it go on
  std::optional<ChildEnd> end_;
};

// The arguments of `run` on `config`, with thumbnails asked for, as
// AlbumRun::Run gives them: the configuration written anew.
std::vector<std::string> AlbumArguments(const AlbumRun& run, const TestConfig& config);

// The album folder of `run` as the program opens it: the result path up to
// its last "/".
std::string AlbumFolder(const AlbumRun& run);

}  // namespace album::test

/*
 * Forks a program with the pause shim preloaded and steers it over two channels: a pipe on which
 * the shim reports that it has stopped, and a socket pair on which the test lets it go on. The
 * constructor prepares arguments, environment and channels, then the child resets its signals and
 * descriptors before execve. A test then calls WaitForPause, acts on the stopped run, and calls
 * Resume and Wait. The end that Wait stores also tells the destructor that nothing is left to
 * kill.
 */
#include "tests/e2e/paused_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace album::test {
namespace {

// The descriptors the shim is given in the child.
constexpr int kNotifyFd = 3;
constexpr int kResumeFd = 4;
constexpr std::chrono::seconds kLongest{60};

// This process's environment with the shim preloaded, told where to stop,
// and the sanitizers let it in before them (their runtime otherwise wants
// to come first); LeakSanitizer is off: the runs end by signals.
std::vector<std::string> ShimEnvironment(const PausePoint& point) {
  std::vector<std::string> environment = ChildEnvironment(
      [](std::string_view variable) {
        return variable.starts_with("LD_PRELOAD=") || variable.starts_with("ALBUM_PAUSE_");
      },
      "verify_asan_link_order=0:detect_leaks=0");
  environment.push_back(std::string("LD_PRELOAD=") + ALBUM_PAUSE_SHIM);
  environment.push_back("ALBUM_PAUSE_CALL=" + point.call);
  environment.push_back("ALBUM_PAUSE_PATH=" + point.path_part);
  // The shim looks only at whether this variable exists, so even a value of 0 would turn end
  // matching on.
  if (point.at_end) environment.push_back("ALBUM_PAUSE_AT_END=1");
  environment.push_back("ALBUM_PAUSE_NOTIFY=" + std::to_string(kNotifyFd));
  environment.push_back("ALBUM_PAUSE_RESUME=" + std::to_string(kResumeFd));
  return environment;
}

// In the forked child: only system calls.
[[noreturn]] void Execute(char** argv, char** environment, int notify, int resume,
                          const std::vector<int>& ignored) {
  setpgid(0, 0);
  // The ends may already be 3 or 4: were resume 3, dup2 of notify onto 3 would close it. Copies
  // from 100 up avoid that, and dup2 leaves the final two open across execve.
  const int notifyHigh = fcntl(notify, F_DUPFD, 100);
  const int resumeHigh = fcntl(resume, F_DUPFD, 100);
  if (notifyHigh < 0 || resumeHigh < 0 || dup2(notifyHigh, kNotifyFd) < 0 ||
      dup2(resumeHigh, kResumeFd) < 0) {
    _exit(126);
  }
  close_range(kResumeFd + 1, ~0U, 0);
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  // Ignored signals stay ignored across execve, so whatever the test process ignores must be
  // undone here. The signal mask below is inherited likewise.
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) std::signal(signal, SIG_DFL);
  }
  for (const int signal : ignored) std::signal(signal, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(argv[0], argv, environment);
  _exit(127);
}

}  // namespace

PausedRun::PausedRun(const std::string& program, const std::vector<std::string>& args,
                     const PausePoint& point, const std::vector<int>& ignored) {
  std::vector<std::string> argvStrings = {program};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<std::string> environment = ShimEnvironment(point);
  // Built before the fork, because allocating in the child could deadlock on a lock another thread
  // held.
  std::vector<char*> argv = Pointers(argvStrings);
  std::vector<char*> envp = Pointers(environment);
  int notify[2];
  int resume[2];
  if (pipe2(notify, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  // A socket: the byte that lets a run go on may find it ended by then,
  // which a pipe would answer with SIGPIPE.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, resume) != 0) {
    close(notify[0]);
    close(notify[1]);
    throw std::runtime_error("no socket pair");
  }
  pid_ = fork();
  if (pid_ == 0) Execute(argv.data(), envp.data(), notify[1], resume[0], ignored);
  // With this write end left open here, a run that ended early would never give end of file, and
  // WaitForPause would sit out its minute.
  close(notify[1]);
  close(resume[0]);
  paused_ = notify[0];
  resume_ = resume[1];
  if (pid_ < 0) throw std::runtime_error("cannot fork");
}

PausedRun::~PausedRun() {
  if (pid_ > 0 && !end_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (paused_ >= 0) close(paused_);
  if (resume_ >= 0) close(resume_);
}

bool PausedRun::WaitForPause() {
  pollfd waiting{.fd = paused_, .events = POLLIN, .revents = 0};
  const int timeout = static_cast<int>(std::chrono::milliseconds(kLongest).count());
  // A hangup also makes poll return 1; the read then gives 0 bytes, hence false.
  if (poll(&waiting, 1, timeout) != 1) return false;
  char byte = 0;
  return read(paused_, &byte, 1) == 1;
}

void PausedRun::Signal(int signal) const {
  kill(pid_, signal);
}

void PausedRun::Resume() {
  const char byte = 'r';
  (void)send(resume_, &byte, 1, MSG_NOSIGNAL);
}

ChildEnd PausedRun::Wait() {
  // A child can be reaped only once, so later calls return the stored end.
  if (end_) return *end_;
  const auto deadline = std::chrono::steady_clock::now() + kLongest;
  ChildEnd end;
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) break;
    if (ended < 0 || std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      end.hung = true;
      end_ = end;
      return end;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) end.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  end_ = end;
  return end;
}

std::vector<std::string> AlbumArguments(const AlbumRun& run, const TestConfig& config) {
  WriteFile(run.ConfigPath(), config.ToXml());
  return {LaunchToken(), run.ConfigPath(), run.ResultPath(), "1"};
}

std::string AlbumFolder(const AlbumRun& run) {
  const std::string result = run.ResultPath();
  // "/tmp/album/album.xml" gives "/tmp/album".
  return result.substr(0, result.rfind('/'));
}

}  // namespace album::test

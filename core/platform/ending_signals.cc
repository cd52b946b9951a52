#include "core/platform/ending_signals.h"

#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>

#include "core/platform/disk_changes.h"
#include "core/platform/file_locks.h"

namespace album {
namespace {

// Those whose default action ends the process and that another process
// sends; the real-time signals are added by number.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE,  SIGALRM,
                                  SIGTERM, SIGUSR1, SIGUSR2, SIGXCPU,  SIGVTALRM,
                                  SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};

// The watcher only removes files and deletes one: a small stack will do.
constexpr std::size_t kWatcherStack = 256 * 1024;

// What the watcher and the run share: set before the watcher starts.
struct Taken {
  sigset_t signals;
  int fd = -1;  // a signalfd of them
  std::atomic<bool> watched = false;
};

Taken& TheTaken() {
  static Taken taken;
  return taken;
}

bool IgnoredSinceStart(int signal) {
  struct sigaction action {};
  return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

sigset_t SignalsToTake() {
  sigset_t set;
  sigemptyset(&set);
  const auto add = [&set](int signal) {
    if (!IgnoredSinceStart(signal)) sigaddset(&set, signal);
  };
  for (const int signal : kEndingSignals) add(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) add(signal);
  return set;
}

// Ends the process by `signal` as if it had never been taken.
[[noreturn]] void EndBy(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  (void)sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  // Waits on this thread until unblocked, then ends the process.
  (void)raise(signal);
  (void)pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  _exit(128 + signal);
}

// While it waits, the watcher beats for the run: a run waiting for the
// album folder this one holds sees it go on (file_locks.h).
constexpr int kBeatMilliseconds = 1000;

void* Watch(void* /*unused*/) {
  const int fd = TheTaken().fd;
  pollfd waiting{.fd = fd, .events = POLLIN, .revents = 0};
  while (poll(&waiting, 1, kBeatMilliseconds) != 1) TouchHeldFolder();
  // Undone before the signal is taken off the queue: a change made
  // meanwhile sees it waiting (EndingSignalCame).
  UndoForInterruption();
  signalfd_siginfo info{};
  while (read(fd, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) {
  }
  EndBy(static_cast<int>(info.ssi_signo));
}

bool StartWatcher() {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  const std::size_t stack = std::max<std::size_t>(kWatcherStack, PTHREAD_STACK_MIN);
  pthread_t watcher{};
  const bool started = pthread_attr_setstacksize(&attributes, stack) == 0 &&
                       pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0 &&
                       pthread_create(&watcher, &attributes, Watch, nullptr) == 0;
  (void)pthread_attr_destroy(&attributes);
  return started;
}

}  // namespace

void TakeEndingSignals() {
  Taken& taken = TheTaken();
  taken.signals = SignalsToTake();
  if (pthread_sigmask(SIG_BLOCK, &taken.signals, nullptr) != 0) return;
  taken.fd = signalfd(-1, &taken.signals, SFD_CLOEXEC);
  if (taken.fd >= 0 && StartWatcher()) {
    taken.watched = true;
    return;
  }
  if (taken.fd >= 0) (void)close(taken.fd);
  taken.fd = -1;
  (void)pthread_sigmask(SIG_UNBLOCK, &taken.signals, nullptr);
}

bool EndingSignalCame() {
  const Taken& taken = TheTaken();
  if (!taken.watched) return false;
  sigset_t waiting;
  if (sigpending(&waiting) != 0) return false;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&taken.signals, signal) == 1 && sigismember(&waiting, signal) == 1) {
      return true;
    }
  }
  return false;
}

void AwaitEndingSignal() {
  for (;;) pause();
}

void EndBySignalIfOneCame() {
  bool came = false;
  {
    // Held for good once the watcher undoes the run: this waits for ever.
    const DiskChange change;
    came = EndingSignalCame();
  }
  if (came) AwaitEndingSignal();
}

}  // namespace album

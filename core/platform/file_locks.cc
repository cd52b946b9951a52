#include "core/platform/file_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "core/platform/file_identity.h"
#include "core/platform/files.h"

namespace album {
namespace {

// Whether `path` still names the folder open as `fd`; an open folder that
// cannot be looked at is taken to be the one named.
bool StillNamesFolder(const std::string& path, int fd) {
  const std::optional<FileIdentity> locked = IdentityOfOpenFile(fd);
  return !locked || IdentityOf(path) == locked;
}

// How often a waiting run asks for the lock again and looks at the folder.
constexpr std::chrono::milliseconds kAskAgain{100};
// How long a folder may stand unchanged before its holder counts as
// stopped, or as no run: it touches the folder every second, so ten seconds
// leave a busy machine room for a few late touches.
constexpr std::chrono::seconds kHolderQuiet{10};

// When the folder open as `fd` last changed, by its status change time:
// touched by its holder, or written into.
std::optional<timespec> ChangeTime(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return std::nullopt;
  return status.st_ctim;
}

bool SameTime(const std::optional<timespec>& a, const std::optional<timespec>& b) {
  return a && b && a->tv_sec == b->tv_sec && a->tv_nsec == b->tv_nsec;
}

// Locks `fd`'s folder once no one else holds it, waiting while the folder
// changes; false when the file system refuses locks or the holder left the
// folder unchanged for kHolderQuiet.
bool LockWhileHolderGoesOn(int fd) {
  using Clock = std::chrono::steady_clock;
  std::optional<timespec> seen = ChangeTime(fd);
  Clock::time_point lastChange = Clock::now();
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    const std::optional<timespec> now = ChangeTime(fd);
    if (!SameTime(now, seen)) {
      seen = now;
      lastChange = Clock::now();
    } else if (Clock::now() - lastChange >= kHolderQuiet) {
      return false;
    }
    std::this_thread::sleep_for(kAskAgain);
  }
}

// The folder at `path`, open and locked once no one else holds it. The
// folder may be renamed and another made in its place while the lock is
// awaited: the lock then is that of a folder the run no longer writes into,
// so it is let go and the folder the path names now is awaited. None when
// it cannot be opened, the file system refuses locks, or its holder does not
// go on.
UniqueFd LockFolderNamed(const std::string& path) {
  for (;;) {
    UniqueFd folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return folder;
    if (!LockWhileHolderGoesOn(folder.get())) return UniqueFd(-1);
    if (StillNamesFolder(path, folder.get())) return folder;
  }
}

// The folder this process holds, for its heartbeat; -1 when none.
std::mutex held_mutex;
int held_folder = -1;

}  // namespace

bool LockExclusively(int fd) {
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool TryLockExclusively(int fd) {
  return flock(fd, LOCK_EX | LOCK_NB) == 0;
}

void TouchHeldFolder() {
  const std::lock_guard lock(held_mutex);
  if (held_folder < 0) return;
  const timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
  (void)futimens(held_folder, times);
}

FolderLock::FolderLock(const std::string& folder) : folder_(LockFolderNamed(FolderToOpen(folder))) {
  if (!folder_) return;
  const std::lock_guard lock(held_mutex);
  held_folder = folder_.get();
}

FolderLock::FolderLock(FolderLock&& other) noexcept : folder_(std::move(other.folder_)) {}

FolderLock::~FolderLock() {
  if (!folder_) return;
  // Let go of before the descriptor closes, which may then name another file.
  const std::lock_guard lock(held_mutex);
  if (held_folder == folder_.get()) held_folder = -1;
}

std::shared_ptr<const UniqueFd> FolderLock::OpenFolder() const {
  if (!folder_) return nullptr;
  // A descriptor for naming only: another open file, which holds no lock.
  UniqueFd named(openat(folder_.get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!named) return nullptr;
  return std::make_shared<const UniqueFd>(std::move(named));
}

}  // namespace album

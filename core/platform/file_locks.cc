#include "core/platform/file_locks.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <optional>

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

// The folder at `path`, open and locked once no one else holds it. The
// folder may be renamed and another made in its place while the lock is
// awaited: the lock then is that of a folder the run no longer writes into,
// so it is let go and the folder the path names now is awaited. None when
// it cannot be opened or the file system refuses locks.
UniqueFd LockFolderNamed(const std::string& path) {
  for (;;) {
    UniqueFd folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return folder;
    if (!LockExclusively(folder.get())) return UniqueFd(-1);
    if (StillNamesFolder(path, folder.get())) return folder;
  }
}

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

FolderLock::FolderLock(const std::string& folder)
    : folder_(LockFolderNamed(FolderToOpen(folder))) {}

std::shared_ptr<const UniqueFd> FolderLock::OpenFolder() const {
  if (!folder_) return nullptr;
  // A descriptor for naming only: another open file, which holds no lock.
  UniqueFd named(openat(folder_.get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!named) return nullptr;
  return std::make_shared<const UniqueFd>(std::move(named));
}

}  // namespace album

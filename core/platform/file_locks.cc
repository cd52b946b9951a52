#include "core/platform/file_locks.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace album {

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
    : folder_(open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (folder_) (void)LockExclusively(folder_.get());
}

}  // namespace album

#include "core/platform/file_locks.h"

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

}  // namespace album

/*
 * Mounts a tmpfs over a fresh temporary folder for the object's lifetime, keeping a failed mount's
 * reason in error_, which the destructor also reads to tell whether there is anything to unmount.
 */
#include "tests/support/tmpfs_mount.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace album::test {

TmpfsMount::TmpfsMount(const std::string& options) {
  if (mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
    error_ = Refused("cannot mount a tmpfs", errno);
  }
}

// This body runs before folder_ is destroyed, so the file system is gone by the time the folder is
// removed.
TmpfsMount::~TmpfsMount() {
  // Detached, so that a file a failed test left open cannot keep it.
  if (error_.empty()) (void)umount2(folder_.path().c_str(), MNT_DETACH);
}

void TmpfsMount::FillUp() const {
  const std::string path = folder_ / "filler";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  const std::vector<char> block(1 << 16, 'x');
  ssize_t written = 0;
  do {
    written = write(fd, block.data(), block.size());
  } while (written > 0 || (written < 0 && errno == EINTR));
  // Kept before close, which may change errno.
  const int error = errno;
  close(fd);
  if (error != ENOSPC) throw std::runtime_error(Refused("filling " + path, error));
}

}  // namespace album::test

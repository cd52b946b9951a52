/*
 * Looks files up with stat calls and reduces each result to device and inode; a failed call gives
 * none.
 */
#include "core/platform/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace album {

std::optional<FileIdentity> IdentityOf(const FileAt& file) {
  struct stat status {};
  // Flag 0 follows links, so a dangling link gives none.
  if (fstatat(file.folder(), file.c_name(), &status, 0) != 0) return std::nullopt;
  return IdentityOf(status);
}

std::optional<FileIdentity> IdentityOfOpenFile(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

std::optional<FileIdentity> RegularFileAt(const FileAt& file) {
  struct stat status {};
  // Unfollowed, a link fails S_ISREG.
  if (fstatat(file.folder(), file.c_name(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  return IdentityOf(status);
}

}  // namespace album

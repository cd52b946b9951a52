// A file by what it is, not by how it is named: every path to it, through
// links of either kind, gives the same identity.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <compare>
#include <optional>

#include "core/platform/file_at.h"

namespace album {

struct FileIdentity {
  dev_t device;
  ino_t inode;

  friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// The file that `status`, as stat() fills it, describes.
inline FileIdentity IdentityOf(const struct stat& status) {
  return {status.st_dev, status.st_ino};
}

// The file that opening `file` reads, links followed; none when there is
// none or it cannot be looked at.
std::optional<FileIdentity> IdentityOf(const FileAt& file);

// The file open as `fd`; none when it cannot be looked at.
std::optional<FileIdentity> IdentityOfOpenFile(int fd);

// The regular file standing at `file` itself, the entry that replacing the
// file there would take away (a link there is no regular file: it is
// replaced, and what it leads to stays); none otherwise.
std::optional<FileIdentity> RegularFileAt(const FileAt& file);

}  // namespace album

// A file by what it is, not by how it is named: every path to it, through
// links of either kind, gives the same identity.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <compare>
#include <optional>
#include <string>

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

// The file that opening `path` reads, links followed; none when there is
// none or it cannot be looked at.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// The file open as `fd`; none when it cannot be looked at.
std::optional<FileIdentity> IdentityOfOpenFile(int fd);

// The regular file standing at `path` itself, the entry that replacing the
// file there would take away (a link at `path` is no regular file: it is
// replaced, and what it leads to stays); none otherwise.
std::optional<FileIdentity> RegularFileAt(const std::string& path);

}  // namespace album

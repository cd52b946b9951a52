/*
 * Derives names that keep the same starting folder, and checks pins by comparing fstat results.
 */
#include "core/platform/file_at.h"

#include <sys/stat.h>

#include "core/platform/files.h"

namespace album {

FileAt FileAt::Below(std::string_view name) const {
  return FromSameFolder(JoinPath(name_, name));
}

FileAt FileAt::Above() const {
  // For "/a.jpg" ParentFolder gives "", which becomes "/".
  return FromSameFolder(FolderToOpen(ParentFolder(name_)));
}

FileAt::Stamp FileAt::StampOf(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return {};
  return {status.st_dev, status.st_ino, status.st_ctim.tv_sec, status.st_ctim.tv_nsec};
}

FileAt FileAt::PinnedTo(int fd) const {
  FileAt pinned = *this;
  pinned.pinned_ = StampOf(fd);
  return pinned;
}

bool FileAt::OpensPinnedFile(int fd) const {
  if (!pinned_) return true;
  const Stamp opened = StampOf(fd);
  // Two failed stamps compare equal, so the sign test keeps them from counting as a match.
  return opened.changed_seconds >= 0 && opened == *pinned_;
}

}  // namespace album

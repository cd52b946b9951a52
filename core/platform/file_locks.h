// Whole-file locks (flock) that every process sees, whatever PID namespace
// it runs in: a lock belongs to an open file, not to a process id.
#pragma once

#include <memory>
#include <string>

#include "core/platform/unique_fd.h"

namespace album {

// Waits until `fd`'s file is locked exclusively for this open file. False
// when the file system refuses locks.
bool LockExclusively(int fd);

// Locks `fd`'s file exclusively if no one else holds it; never waits.
bool TryLockExclusively(int fd);

// Touches the modification time of the folder a FolderLock of this process
// holds, if one does; called every second while the run goes on.
void TouchHeldFolder();

// An exclusive lock on a folder, held while the object lives; adds no file.
// Its holder says that it goes on by touching the folder's modification
// time every second (TouchHeldFolder), so that a process that waits for it
// can tell a holder at work from one that is stopped or holds it for no
// run at all.
class FolderLock {
 public:
  // Waits until no other holder has `folder` ("" is "/"), then holds it:
  // the folder that the path names once the lock is had, so a folder
  // renamed meanwhile is let go and the one made in its place awaited. The
  // wait lasts while the folder changes (its holder touches it, or writes
  // into it); a holder that leaves it unchanged for 10 s is stopped, or is
  // no run, and the folder is not held. A folder that cannot be opened for
  // reading (missing, not a folder, mode 0333 or 0311, another user's), or
  // whose file system refuses locks, is not held either: a lock (flock)
  // needs an open file, and a folder opens only for reading.
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&&) = delete;

  // Whether the folder is held.
  bool held() const { return static_cast<bool>(folder_); }

  // The folder this object holds, open anew to name files from (FileAt): a
  // rename of the folder takes them with it. Its own descriptor does not
  // keep the lock, so names made from it may outlive this object. Null when
  // the folder is not held or could not be opened again.
  std::shared_ptr<const UniqueFd> OpenFolder() const;

 private:
  UniqueFd folder_;
};

}  // namespace album

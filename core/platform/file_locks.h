// Whole-file locks (flock) that every process sees, whatever PID namespace
// it runs in: a lock belongs to an open file, not to a process id.
#pragma once

namespace album {

// Waits until `fd`'s file is locked exclusively for this open file. False
// when the file system refuses locks.
bool LockExclusively(int fd);

// Locks `fd`'s file exclusively if no one else holds it; never waits.
bool TryLockExclusively(int fd);

}  // namespace album

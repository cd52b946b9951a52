/*
 * A forked child opens the file, locks it and sends 'y' or 'n' through a pipe, so the constructor
 * returns with the outcome known; killing the child in the destructor drops the lock.
 */
#include "tests/support/lock_holder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/machine_rights.h"

namespace album::test {
namespace {

bool Lock(int fd, LockHolder::Kind kind) {
  if (kind == LockHolder::Kind::kWholeFile) return flock(fd, LOCK_EX | LOCK_NB) == 0;
  struct flock range {};
  range.l_type = F_RDLCK;
  range.l_whence = SEEK_SET;
  range.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &range) == 0;
}

}  // namespace

LockHolder::LockHolder(const std::string& path, Kind kind, std::optional<uid_t> user) {
  int ready[2];
  if (pipe(ready) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    const bool becameUser = !user || BecomeUser(*user) == 0;
    const int fd = becameUser ? open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    const char held = fd >= 0 && Lock(fd, kind) ? 'y' : 'n';
    (void)!write(ready[1], &held, 1);
    for (;;) pause();
  }
  // With the parent's copy closed, a child that dies before answering makes the read return 0
  // instead of blocking.
  close(ready[1]);
  char held = 'n';
  held_ = pid_ > 0 && read(ready[0], &held, 1) == 1 && held == 'y';
  close(ready[0]);
}

LockHolder::~LockHolder() {
  // A pid of -1 would make kill signal every process this one may.
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

}  // namespace album::test

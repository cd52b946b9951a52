// A process that holds a lock on a file or folder until the object goes: a
// stranger to the album runs (no album run, or another user) holding what
// they lock or meet through.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace album::test {

class LockHolder {
 public:
  // How the holder locks the file it opened for reading.
  enum class Kind {
    kWholeFile,  // flock, exclusive
    kFirstByte,  // an open-file-description lock on the first byte, shared
  };

  // Forks a child that opens `path` (as `user` where set), locks it and
  // waits to be killed.
  LockHolder(const std::string& path, Kind kind, std::optional<uid_t> user = std::nullopt);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  // Whether the child holds the lock: it could open the file and lock it.
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

}  // namespace album::test

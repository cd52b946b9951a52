// A small file system of its own for a test: a tmpfs mounted on a fresh
// folder, whose refusals (no space, read-only) are exact. Mounting needs
// the right to administer the system; without it the object says why, for a
// visible skip.
#pragma once

#include <string>

#include "tests/support/test_support.h"

namespace album::test {

class TmpfsMount {
 public:
  // `options` as mount(8) takes them: "size=1m", "ro", "size=64k,nr_inodes=3".
  explicit TmpfsMount(const std::string& options);
  ~TmpfsMount();
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  // Empty once mounted; otherwise why it is not.
  const std::string& error() const { return error_; }
  const std::string& path() const { return folder_.path(); }
  std::string operator/(const std::string& name) const { return folder_ / name; }

  // Takes up the space that is left with one file, so that the next byte
  // written on the file system is refused.
  void FillUp() const;

 private:
  TempDir folder_;
  std::string error_;
};

}  // namespace album::test

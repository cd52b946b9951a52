// A memory control group of its own for a child process: a fresh group
// whose limit holds what its processes may have in memory, so that where
// the limit runs out the kernel's OOM killer ends one of them. A child joins
// it through ChildLimits::memory_group. cgroup v2 (memory.max, with no swap)
// where its memory controller can be had, under this process's own group or
// at the root of the hierarchy; else cgroup v1 (memory.limit_in_bytes, and
// the memory-and-swap limit beside it where there is one, so that swap
// cannot hide the limit). Making a group needs a right, and a machine may
// have no memory controller at all: then the object says why.
#pragma once

#include <string>

namespace album::test {

class MemoryGroup {
 public:
  explicit MemoryGroup(long bytes);
  // Removes the group: the processes run in it must have ended.
  ~MemoryGroup();
  MemoryGroup(const MemoryGroup&) = delete;
  MemoryGroup& operator=(const MemoryGroup&) = delete;

  // Empty once the group stands; otherwise why it does not.
  const std::string& unavailable() const { return unavailable_; }
  // The group's folder.
  const std::string& path() const { return path_; }

  // Moves the calling process into the group: one write(2), for a forked
  // child before it executes its program. Whether it was let in.
  bool Join() const;
  // How many processes of the group the OOM killer has killed so far.
  // Throws where the kernel's file does not tell.
  long OomKills() const;
  // The most memory the group's processes held at once, in bytes. Throws
  // where the kernel's file does not tell (memory.peak came with Linux 5.19).
  long PeakBytes() const;

 private:
  // Makes the group under `place` and sets its limit; empty when it stands,
  // otherwise why not.
  std::string Make(bool unified, const std::string& place, long bytes);
  // The name of a file of the group's own, by what it holds.
  enum class File { kOomEvents, kPeak };
  std::string FileOf(File file) const;

  bool unified_ = false;  // cgroup v2
  std::string path_;
  std::string unavailable_;
  int processes_ = -1;  // cgroup.procs, open for writing
};

}  // namespace album::test

// A file that the album runs of one user keep together while they share a
// memory limit: each holds a slot in it for as long as it runs, says there
// what it holds and what its renders may still take, and reads what the
// others say, at one moment, under a lock that a run holds only while it
// reads and writes the slots. The file lies in a folder that only its user
// may enter, so no other user can hold its locks or write in it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace album {

// What a run says of itself under the ledger's lock.
struct RunClaim {
  // Memory the run's process held before its renders began.
  std::int64_t base = 0;
  // Memory its renders under way may take beside it, at most (their
  // bounds).
  std::int64_t claimed = 0;
  // Memory its first render waiting for room needs; 0 when none waits.
  std::int64_t waiting = 0;
};

// What a run reads of another's slot.
struct SiblingRun {
  // The order in which the runs joined: a smaller ticket joined earlier.
  std::uint64_t ticket = 0;
  // Beats while the run's process runs; stands still while it is stopped.
  std::uint64_t heartbeat = 0;
  // Memory the run's process holds of its own, as it last said.
  std::int64_t holding = 0;
  RunClaim claim;
};

class RunLedger {
 public:
  struct Settings {
    // How often a run says that it runs, and what it holds.
    std::chrono::milliseconds heartbeat{0};
    // How long a run waits for the lock before it leaves the ledger for
    // good: a run holds it for microseconds, so a holder that keeps it
    // longer is stopped or is no album run.
    std::chrono::milliseconds patience{0};
  };

  // Joins the ledger of the memory control group at `groupFolder`, known
  // by the folder's identity (the same in every cgroup namespace); none
  // where it cannot be had: the private folder or the file is another's,
  // or every slot is taken. `holding` tells what the process holds; the
  // heartbeat asks it.
  static std::unique_ptr<RunLedger> Join(const std::string& groupFolder, const Settings& settings,
                                         std::function<std::int64_t()> holding);

  // Joins the ledger in `file` (made where missing): the one above, or a
  // test's.
  static std::unique_ptr<RunLedger> JoinFile(const std::string& file, const Settings& settings,
                                             std::function<std::int64_t()> holding);

  ~RunLedger();
  RunLedger(const RunLedger&) = delete;
  RunLedger& operator=(const RunLedger&) = delete;

  std::uint64_t ticket() const { return ticket_; }

  // Under the lock: reads the other runs' slots, gives them to `decide`,
  // and writes what it returns as this run's claim. False, with nothing
  // read or written, once the lock could not be had within the patience:
  // the ledger is then left for good, and every later call is false too.
  bool Exchange(const std::function<RunClaim(const std::vector<SiblingRun>&)>& decide);

 private:
  class Heartbeat;

  RunLedger(int fd, int slot, const Settings& settings, std::function<std::int64_t()> holding);
  // The run in a free slot of the ledger open at `fd` (taken over), or
  // nullptr, with `fd` closed, where it is not open or has no free slot.
  static std::unique_ptr<RunLedger> InSlotOf(int fd, const Settings& settings,
                                             std::function<std::int64_t()> holding);
  bool Lock();
  void Unlock();
  std::vector<SiblingRun> ReadOthers() const;
  void WriteOwn(std::int64_t offsetInSlot, const std::int64_t* values, int count) const;
  void Beat();

  const int fd_;
  const int slot_;
  const Settings settings_;
  const std::function<std::int64_t()> holding_;
  // Serves the calls of this process's threads one at a time; a lock on the
  // file keeps out other open files only.
  std::mutex lock_;
  std::uint64_t ticket_ = 0;
  std::uint64_t beats_ = 0;
  bool abandoned_ = false;
  std::unique_ptr<Heartbeat> heartbeat_;
};

}  // namespace album

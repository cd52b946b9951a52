// The other album runs that share this process's memory limit, as the
// ledger they keep together tells: what they hold and may still take of
// the memory, and whether waiting for them is worth it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "core/platform/run_ledger.h"

namespace album {

// What the other runs hold and claim, summed.
struct Siblings {
  // Memory they hold now, as they last said.
  std::int64_t holding = 0;
  // The most memory they may hold while their renders under way go on:
  // each what it holds, or what it held before its renders and what they
  // may take beside it, whichever is more.
  std::int64_t most = 0;
  // Memory that the runs which began before this one wait for, and which
  // this one leaves them: a run is not passed over for ever.
  std::int64_t older_waiting = 0;
  // Whether one of them will give memory back while this run waits: it
  // runs (its heartbeat moves) and renders, or works on towards its end,
  // or began before this run and waits for room that this one leaves it.
  // A run that waits for this one's memory will not.
  bool giving_back = false;
};

class SiblingRuns {
 public:
  // Reads the ledger through `exchange` (RunLedger::Exchange); `ticket` is
  // this run's. Time is read from `clock`.
  using Exchange =
      std::function<bool(const std::function<RunClaim(const std::vector<SiblingRun>&)>&)>;
  SiblingRuns(Exchange exchange, std::uint64_t ticket,
              std::function<std::chrono::steady_clock::time_point()> clock =
                  std::chrono::steady_clock::now);

  // The runs beside this process under its tightest memory limit; none
  // where no memory control group limits it, or no ledger can be had.
  static std::unique_ptr<SiblingRuns> OfThisProcess();

  // Reads the others and writes this run's claim as `decide` returns it,
  // at one moment. Where the ledger was left (its lock held too long by a
  // stopped or foreign process), there are no others to read.
  Siblings Settle(const std::function<RunClaim(const Siblings&)>& decide);

 private:
  Siblings Sum(const std::vector<SiblingRun>& runs);

  Exchange exchange_;
  std::uint64_t ticket_;
  std::function<std::chrono::steady_clock::time_point()> clock_;
  // Keeps the ledger open while the runs are read.
  std::shared_ptr<RunLedger> ledger_;
  // When each run's heartbeat was last seen to move, by ticket.
  struct Seen {
    std::uint64_t heartbeat;
    std::chrono::steady_clock::time_point since;
  };
  std::map<std::uint64_t, Seen> seen_;
};

}  // namespace album

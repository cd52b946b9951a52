/*
 * Sums what the other runs in the ledger hold, claim and wait for, and judges whether waiting for
 * them pays. Settle hands each reading through Sum to the caller's decision within one exchange.
 * Sum carries heartbeat times from call to call in seen_ without a lock, so calls must not
 * overlap.
 */
#include "core/sibling_runs.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/platform/process_limits.h"
#include "core/render_waits.h"

namespace album {

SiblingRuns::SiblingRuns(Exchange exchange, std::uint64_t ticket,
                         std::function<std::chrono::steady_clock::time_point()> clock)
    : exchange_(std::move(exchange)), ticket_(ticket), clock_(std::move(clock)) {}

std::unique_ptr<SiblingRuns> SiblingRuns::OfThisProcess() {
  const std::string group = TightestMemoryGroupFolder();
  if (group.empty()) return nullptr;
  std::shared_ptr<RunLedger> ledger = RunLedger::Join(
      group, {.heartbeat = kHeartbeat, .patience = kLedgerPatience}, OwnMemoryBytes);
  if (!ledger) return nullptr;
  auto runs = std::make_unique<SiblingRuns>(
      [ledger = ledger.get()](const auto& decide) { return ledger->Exchange(decide); },
      ledger->ticket());
  // The lambda holds a plain pointer; this member keeps the ledger alive for it.
  runs->ledger_ = std::move(ledger);
  return runs;
}

Siblings SiblingRuns::Settle(const std::function<RunClaim(const Siblings&)>& decide) {
  Siblings siblings;
  const bool read = exchange_([&](const std::vector<SiblingRun>& runs) {
    siblings = Sum(runs);
    return decide(siblings);
  });
  if (!read) {
    siblings = {};
    decide(siblings);
  }
  return siblings;
}

Siblings SiblingRuns::Sum(const std::vector<SiblingRun>& runs) {
  const auto now = clock_();
  std::map<std::uint64_t, Seen> seen;
  Siblings sum;
  for (const SiblingRun& run : runs) {
    const auto earlier = seen_.find(run.ticket);
    Seen& last = seen.emplace(run.ticket,
                              earlier != seen_.end() ? earlier->second : Seen{run.heartbeat, now})
                     .first->second;
    // A run seen for the first time starts at now, so it counts as stalled only after
    // kStalledAfter without a beat.
    if (last.heartbeat != run.heartbeat) last = {run.heartbeat, now};
    const bool stalled = now - last.since >= kStalledAfter;
    const bool older = run.ticket < ticket_;
    // A stalled run still holds its memory, and may take what it claimed
    // once it goes on.
    sum.holding += run.holding;
    // Holding 300 with base 100 and 250 claimed counts as 350; holding 400 counts as 400.
    sum.most += std::max(run.holding, run.claim.base + run.claim.claimed);
    if (stalled) continue;
    if (older) sum.older_waiting += run.claim.waiting;
    // Only a younger run that waits with nothing claimed fails this test.
    if (run.claim.claimed > 0 || run.claim.waiting == 0 || older) sum.giving_back = true;
  }
  // Runs that ended are forgotten.
  seen_ = std::move(seen);
  return sum;
}

}  // namespace album

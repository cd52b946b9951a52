#include "core/sibling_runs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "core/render_waits.h"

namespace album {
namespace {

using Clock = std::chrono::steady_clock;

// The runs of a ledger as a test sets them, read by a run whose ticket is
// 10, on a clock the test moves.
class SiblingRunsTest : public testing::Test {
 protected:
  Siblings Read() {
    return runs_.Settle([](const Siblings&) { return RunClaim{}; });
  }

  std::vector<SiblingRun> ledger_;
  bool ledger_left_ = false;
  Clock::time_point now_{};
  SiblingRuns runs_{[this](const auto& decide) {
                      if (ledger_left_) return false;
                      decide(ledger_);
                      return true;
                    },
                    10, [this] { return now_; }};
};

SiblingRun Sibling(std::uint64_t ticket, std::int64_t holding, RunClaim claim) {
  return {.ticket = ticket, .heartbeat = 1, .holding = holding, .claim = claim};
}

TEST_F(SiblingRunsTest, SumsWhatTheOthersHoldAndClaim) {
  // The first holds 10 and may hold 4 + 9; the second holds 20, more than
  // the 6 it held before its renders.
  ledger_ = {Sibling(3, 10, {.base = 4, .claimed = 9, .waiting = 0}),
             Sibling(12, 20, {.base = 6, .claimed = 0, .waiting = 7})};
  const Siblings siblings = Read();
  EXPECT_EQ(siblings.holding, 30);
  EXPECT_EQ(siblings.most, 13 + 20);
  EXPECT_EQ(siblings.older_waiting, 0) << "a later run's wait counted";
  EXPECT_TRUE(siblings.giving_back);
}

// Which runs are worth waiting for: those that render or work on, and the
// earlier ones; not a later run that waits, for this one's memory perhaps.
TEST_F(SiblingRunsTest, TellsWhetherAnotherRunGivesMemoryBack) {
  struct Case {
    const char* name;
    SiblingRun run;
    bool giving_back;
    std::int64_t older_waiting;
  };
  const Case cases[] = {
      {"a later run that renders", Sibling(12, 10, {.base = 0, .claimed = 5, .waiting = 0}), true,
       0},
      {"a later run between renders", Sibling(12, 10, {.base = 0, .claimed = 0, .waiting = 0}),
       true, 0},
      {"a later run that waits", Sibling(12, 10, {.base = 0, .claimed = 0, .waiting = 8}), false,
       0},
      {"a later run that renders and waits",
       Sibling(12, 10, {.base = 0, .claimed = 3, .waiting = 8}), true, 0},
      {"an earlier run that waits", Sibling(3, 10, {.base = 0, .claimed = 0, .waiting = 8}), true,
       8},
  };
  for (const Case& c : cases) {
    ledger_ = {c.run};
    const Siblings siblings = Read();
    EXPECT_EQ(siblings.giving_back, c.giving_back) << c.name;
    EXPECT_EQ(siblings.older_waiting, c.older_waiting) << c.name;
  }
}

// A run whose heartbeat stands still is stopped: its memory still counts,
// but nothing waits for it, nor leaves it the room it waits for; once it
// beats again it counts as running.
TEST_F(SiblingRunsTest, ARunWhoseHeartbeatStandsStillIsNotWaitedFor) {
  ledger_ = {Sibling(3, 10, {.base = 8, .claimed = 4, .waiting = 8})};
  EXPECT_TRUE(Read().giving_back);
  now_ += kStalledAfter - std::chrono::milliseconds{1};
  EXPECT_TRUE(Read().giving_back) << "stopped before its time";
  now_ += std::chrono::milliseconds{1};
  const Siblings stopped = Read();
  EXPECT_FALSE(stopped.giving_back);
  EXPECT_EQ(stopped.older_waiting, 0);
  EXPECT_EQ(stopped.holding, 10);
  EXPECT_EQ(stopped.most, 12) << "a stopped run may still take what it claimed";

  ++ledger_[0].heartbeat;
  EXPECT_TRUE(Read().giving_back) << "a run that beats again still counted as stopped";
}

// A ledger that was left (its lock held by a stopped or foreign process)
// has no runs to read; the claim is still decided.
TEST_F(SiblingRunsTest, ALeftLedgerHasNoOthers) {
  ledger_ = {Sibling(3, 10, {.base = 0, .claimed = 4, .waiting = 0})};
  ledger_left_ = true;
  bool decided = false;
  const Siblings siblings = runs_.Settle([&](const Siblings&) {
    decided = true;
    return RunClaim{};
  });
  EXPECT_TRUE(decided);
  EXPECT_EQ(siblings.holding, 0);
  EXPECT_FALSE(siblings.giving_back);
}

}  // namespace
}  // namespace album

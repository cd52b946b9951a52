#include "core/render_room.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "core/platform/process_limits.h"

namespace album {
namespace {

using std::chrono::milliseconds;

// The pass's own bound, by memory, and the room the limits leave.
constexpr std::int64_t kBudget = 100;
// Long enough for a render that could be let in to be let in; a render
// that is, though it should wait, shows in it.
constexpr milliseconds kWhileWaiting{150};
// A hang guard for a render that must be let in.
constexpr milliseconds kSoon{10000};

// What the limits leave the process, set by the test: its memory and
// address space, were it holding nothing, and what it holds itself; and
// what the other album runs under the same limit hold and claim, with the
// claim this run said last.
struct FakeLimits {
  std::atomic<std::int64_t> capacity = kUnlimitedBytes;
  std::atomic<std::int64_t> holding = 0;
  bool shared = false;
  std::mutex mutex;
  Siblings siblings;
  RunClaim said;

  void SetSiblings(const Siblings& others) {
    const std::lock_guard lock(mutex);
    siblings = others;
  }
  RunClaim Said() {
    const std::lock_guard lock(mutex);
    return said;
  }

  RenderRoom::Gauge Gauge() {
    RenderRoom::Gauge gauge{.capacity =
                                [this] {
                                  return Footprint{capacity.load(), capacity.load()};
                                },
                            .holding =
                                [this] {
                                  return Footprint{holding.load(), holding.load()};
                                },
                            .settle = {}};
    if (shared) {
      gauge.settle = [this](const std::function<RunClaim(const Siblings&)>& decide) {
        const std::lock_guard lock(mutex);
        said = decide(siblings);
        return siblings;
      };
    }
    return gauge;
  }
};

RenderRoom::Settings Settings(milliseconds waitForOthers = milliseconds{0}) {
  return {.kept_back = {},
          .pass_memory = kBudget,
          .per_worker = BytesFootprint(10),
          .memory_step = 1,
          .own_kernel_growth = 5,
          .wait_for_others = waitForOthers,
          .allocator_keeps = {},
          .give_back_free_memory = {}};
}

// Renders that each ask the room for their bytes on a thread of their own
// and hold their grant until released. All are released when the test
// ends; a render the room never lets in fails the test and is left
// waiting, with the state it shares, rather than hang it.
class RenderRoomTest : public testing::Test {
 protected:
  ~RenderRoomTest() override {
    std::unique_lock lock(shared_->mutex);
    for (Render& render : shared_->renders) render.released = true;
    shared_->changed.notify_all();
    for (std::size_t i = 0; i < threads_.size(); ++i) {
      const bool ended =
          shared_->changed.wait_for(lock, kSoon, [&] { return shared_->renders[i].ended; });
      EXPECT_TRUE(ended) << "render " << i << " was never let in";
      if (ended) {
        lock.unlock();
        threads_[i].join();
        lock.lock();
      } else {
        threads_[i].detach();
      }
    }
  }

  // Starts a render of `bytes`; its number. A render turned away ends at
  // once, not admitted.
  int Ask(std::int64_t bytes) {
    const std::lock_guard lock(shared_->mutex);
    const auto number = shared_->renders.size();
    shared_->renders.emplace_back();
    threads_.emplace_back([shared = shared_, number, bytes] {
      {
        const std::optional<RenderRoom::Grant> grant = shared->room.Reserve(BytesFootprint(bytes));
        std::unique_lock lock(shared->mutex);
        Render& render = shared->renders[number];
        render.admitted = grant.has_value();
        render.turned_away = !grant.has_value();
        shared->changed.notify_all();
        if (grant) shared->changed.wait(lock, [&] { return render.released; });
      }
      const std::lock_guard lock(shared->mutex);
      shared->renders[number].ended = true;
      shared->changed.notify_all();
    });
    return static_cast<int>(number);
  }

  // Whether render `number` is let in within `wait`.
  bool AdmittedWithin(int number, milliseconds wait) {
    std::unique_lock lock(shared_->mutex);
    return shared_->changed.wait_for(lock, wait, [&] { return shared_->renders[number].admitted; });
  }

  // Whether render `number` is turned away within `wait`.
  bool TurnedAwayWithin(int number, milliseconds wait) {
    std::unique_lock lock(shared_->mutex);
    return shared_->changed.wait_for(lock, wait,
                                     [&] { return shared_->renders[number].turned_away; });
  }

  void Release(int number) {
    const std::lock_guard lock(shared_->mutex);
    shared_->renders[number].released = true;
    shared_->changed.notify_all();
  }

  RenderRoom& room() { return shared_->room; }
  FakeLimits& limits() { return *limits_; }

  // A fresh room over the limits as they stand now.
  void MakeRoom(RenderRoom::Settings settings) {
    shared_ = std::make_shared<Shared>(limits_->Gauge(), settings);
  }

 private:
  struct Render {
    bool admitted = false;
    bool turned_away = false;
    bool released = false;
    bool ended = false;
  };
  struct Shared {
    Shared(RenderRoom::Gauge gauge, const RenderRoom::Settings& settings)
        : room(std::move(gauge), settings) {}
    RenderRoom room;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Render> renders;
  };

  // Outlives every render, which may still read it.
  const std::shared_ptr<FakeLimits> limits_ = std::make_shared<FakeLimits>();
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>(limits_->Gauge(), Settings());
  std::vector<std::thread> threads_;
};

TEST_F(RenderRoomTest, LetsInRendersThatFitTheBudgetTogether) {
  const int first = Ask(40);
  const int second = Ask(kBudget - 40);
  EXPECT_TRUE(AdmittedWithin(first, kSoon));
  EXPECT_TRUE(AdmittedWithin(second, kSoon));

  const int third = Ask(1);
  EXPECT_FALSE(AdmittedWithin(third, kWhileWaiting)) << "let in past the budget";
  Release(first);
  EXPECT_TRUE(AdmittedWithin(third, kSoon));
}

TEST_F(RenderRoomTest, LetsInARenderLargerThanTheBudgetAloneOnly) {
  const int small = Ask(10);
  ASSERT_TRUE(AdmittedWithin(small, kSoon));
  const int large = Ask(5 * kBudget);
  EXPECT_FALSE(AdmittedWithin(large, kWhileWaiting)) << "let in beside another render";

  Release(small);
  EXPECT_TRUE(AdmittedWithin(large, kSoon)) << "a render larger than the budget never ran";
  const int next = Ask(1);
  EXPECT_FALSE(AdmittedWithin(next, kWhileWaiting)) << "let in beside the large render";
  Release(large);
  EXPECT_TRUE(AdmittedWithin(next, kSoon));
}

// A small render that would fit beside the one under way waits behind a
// large one that asked before it: small ones cannot pass it for ever.
TEST_F(RenderRoomTest, LetsRendersInInTheOrderTheyAsk) {
  const int held = Ask(60);
  ASSERT_TRUE(AdmittedWithin(held, kSoon));
  const int large = Ask(80);
  ASSERT_FALSE(AdmittedWithin(large, kWhileWaiting));
  const int small = Ask(10);
  EXPECT_FALSE(AdmittedWithin(small, kWhileWaiting)) << "passed a render that asked first";

  Release(held);
  EXPECT_TRUE(AdmittedWithin(large, kSoon));
  EXPECT_TRUE(AdmittedWithin(small, kSoon)) << "80 + 10 fit the budget together";
}

// A grant gives its share back when it goes, once: a moved-from grant gives
// nothing back.
TEST_F(RenderRoomTest, GivesTheShareBackWhenTheGrantGoes) {
  std::optional<RenderRoom::Grant> kept;
  {
    std::optional<RenderRoom::Grant> moved = room().Reserve(BytesFootprint(kBudget));
    ASSERT_TRUE(moved);
    kept.emplace(std::move(*moved));
  }
  const int waiting = Ask(kBudget);
  EXPECT_FALSE(AdmittedWithin(waiting, kWhileWaiting)) << "a moved-from grant gave its share back";
  kept.reset();
  EXPECT_TRUE(AdmittedWithin(waiting, kSoon)) << "the grant kept its share";
}

// A render larger than the room the limits left at the start would be cut
// short wherever it ran: it is turned away at once, never started.
TEST_F(RenderRoomTest, TurnsAwayARenderLargerThanTheRoomAtTheStart) {
  limits().capacity = 80;
  limits().holding = 30;
  MakeRoom(Settings());
  EXPECT_EQ(room().room_at_start(), BytesFootprint(50));

  const int large = Ask(51);
  EXPECT_TRUE(TurnedAwayWithin(large, kSoon));
  const int fitting = Ask(50);
  EXPECT_TRUE(AdmittedWithin(fitting, kSoon));
}

// What the process itself takes once the pass runs (its renders, which
// their grants count already; what idle threads keep; the kernel's pages
// for it, up to what the settings allow) leaves the room as it was: a photo
// is made or not the same on one processor as on all.
TEST_F(RenderRoomTest, WhatTheProcessTakesMeanwhileLeavesTheRoomAsItWas) {
  limits().capacity = 100;
  MakeRoom(Settings());
  limits().holding = 60;
  limits().capacity = 95;
  const int render = Ask(100);
  EXPECT_TRUE(AdmittedWithin(render, kSoon));
}

// Memory that other processes of the control groups took since the start
// is awaited: the render starts once they give it back.
TEST_F(RenderRoomTest, WaitsForMemoryOtherProcessesTookSinceTheStart) {
  limits().capacity = 100;
  MakeRoom(Settings(kSoon));
  limits().capacity = 40;
  const int render = Ask(50);
  EXPECT_FALSE(AdmittedWithin(render, kWhileWaiting)) << "let in beside the others' memory";
  limits().capacity = 100;
  EXPECT_TRUE(AdmittedWithin(render, kSoon));
}

// ... but not for ever: a render they keep out is short of memory.
TEST_F(RenderRoomTest, TurnsAwayARenderOtherProcessesKeepOutLongerThanItWaits) {
  limits().capacity = 100;
  MakeRoom(Settings(milliseconds{100}));
  limits().capacity = 40;
  const int render = Ask(50);
  EXPECT_TRUE(TurnedAwayWithin(render, kSoon));
}

// ... and the wait is the pass's, not each render's: once it is spent,
// the next render that other processes keep out is turned away at once.
TEST_F(RenderRoomTest, WaitsForOtherProcessesOnceOverThePass) {
  limits().capacity = 100;
  MakeRoom(Settings(milliseconds{300}));
  limits().capacity = 40;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(TurnedAwayWithin(Ask(50), kSoon));
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds{300}) << "did not wait";
  const auto again = std::chrono::steady_clock::now();
  EXPECT_TRUE(TurnedAwayWithin(Ask(50), kSoon));
  EXPECT_LT(std::chrono::steady_clock::now() - again, milliseconds{300}) << "waited again";
}

// The memory the limits leave is read in whole steps at the start, so that
// a few pages more or less from one run to the next change no decision.
TEST_F(RenderRoomTest, ReadsTheMemoryLeftInWholeSteps) {
  RenderRoom::Settings settings = Settings();
  settings.memory_step = 10;
  for (const std::int64_t capacity : {100, 101, 109}) {
    limits().capacity = capacity;
    MakeRoom(settings);
    EXPECT_EQ(room().room_at_start().memory, 100) << capacity;
  }
}

// The allocator's kept memory comes off the room at the start.
TEST_F(RenderRoomTest, HoldsBackWhatTheAllocatorKeeps) {
  limits().capacity = 100;
  RenderRoom::Settings settings = Settings();
  std::int64_t asked = 0;
  settings.allocator_keeps = [&](std::int64_t room) {
    asked = room;
    return 30;
  };
  MakeRoom(settings);
  EXPECT_EQ(asked, 100);
  EXPECT_EQ(room().room_at_start(), BytesFootprint(70));
}

// Idle workers keep some of the room: as many work as the room holds. A
// render that fits the room only without them is turned away beside them
// (the pass renders it again alone, with none) and let in once none is
// left: a photo is made or not alike on one processor and on all.
TEST_F(RenderRoomTest, FitsTheWorkersToTheRoomAndLetsInAloneWhatFitsWithoutThem) {
  limits().capacity = 100;
  MakeRoom(Settings());
  EXPECT_EQ(room().FitWorkers(20), 10);
  EXPECT_EQ(room().FitWorkers(4), 4);

  EXPECT_TRUE(TurnedAwayWithin(Ask(61), kSoon)) << "let in beside four idle workers";
  EXPECT_EQ(room().FitWorkers(0), 0);
  const int alone = Ask(100);
  EXPECT_TRUE(AdmittedWithin(alone, kSoon)) << "turned away with no worker left";
  Release(alone);
  EXPECT_TRUE(TurnedAwayWithin(Ask(101), kSoon));
}

// Other album runs under the same memory limit: what they hold and what
// their renders under way may still take is left to them, and a render that
// needs it waits while they give it back.
TEST_F(RenderRoomTest, LeavesOtherRunsWhatTheyHoldAndClaimAndWaitsForThem) {
  // They hold 20 of a limit of 100.
  limits().capacity = 80;
  limits().shared = true;
  limits().SetSiblings({.holding = 20, .most = 20, .older_waiting = 0, .giving_back = true});
  MakeRoom(Settings());
  EXPECT_EQ(room().room_at_start(), (Footprint{80, 100})) << "their memory comes back as they end";

  // Their renders may take 50 more.
  limits().SetSiblings({.holding = 20, .most = 70, .older_waiting = 0, .giving_back = true});
  const int render = Ask(40);
  EXPECT_FALSE(AdmittedWithin(render, kWhileWaiting)) << "let in over their claim";
  EXPECT_FALSE(TurnedAwayWithin(render, milliseconds{0})) << "short while they give back";
  EXPECT_EQ(limits().Said().waiting, 40) << "did not say what it waits for";
  limits().SetSiblings({.holding = 20, .most = 20, .older_waiting = 0, .giving_back = true});
  EXPECT_TRUE(AdmittedWithin(render, kSoon));
  EXPECT_EQ(limits().Said().claimed, 40);
  EXPECT_EQ(limits().Said().waiting, 0);
  Release(render);
  const auto deadline = std::chrono::steady_clock::now() + kSoon;
  while (limits().Said().claimed != 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds{1});
  }
  EXPECT_EQ(limits().Said().claimed, 0) << "kept its claim after the render ended";
}

// Runs that give nothing back (stopped, or waiting for this one) are not
// waited for: what their memory keeps out is short at once.
TEST_F(RenderRoomTest, DoesNotWaitForRunsThatGiveNothingBack) {
  limits().capacity = 100;
  limits().shared = true;
  MakeRoom(Settings(kSoon));
  limits().capacity = 50;
  limits().SetSiblings({.holding = 50, .most = 70, .older_waiting = 0, .giving_back = false});
  EXPECT_TRUE(TurnedAwayWithin(Ask(40), kWhileWaiting));
  EXPECT_TRUE(AdmittedWithin(Ask(30), kSoon)) << "what fits beside them is made";
  EXPECT_EQ(limits().Said().waiting, 0) << "says it waits after it was turned away";
}

// A run that began earlier and waits has the room it waits for left to it.
TEST_F(RenderRoomTest, LeavesAnEarlierRunTheRoomItWaitsFor) {
  limits().capacity = 100;
  limits().shared = true;
  MakeRoom(Settings());
  limits().SetSiblings({.holding = 0, .most = 0, .older_waiting = 70, .giving_back = true});
  const int render = Ask(40);
  EXPECT_FALSE(AdmittedWithin(render, kWhileWaiting)) << "took the room an earlier run waits for";
  limits().SetSiblings({.holding = 0, .most = 70, .older_waiting = 0, .giving_back = true});
  EXPECT_FALSE(AdmittedWithin(render, kWhileWaiting));
  limits().SetSiblings({});
  EXPECT_TRUE(AdmittedWithin(render, kSoon));
}

}  // namespace
}  // namespace album

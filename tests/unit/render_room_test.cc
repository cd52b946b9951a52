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

namespace album {
namespace {

using std::chrono::milliseconds;

// The pass's own bound, by memory, and the room the limits leave.
constexpr std::int64_t kBudget = 100;
constexpr std::int64_t kUnlimited = std::int64_t{1} << 60;
// Long enough for a render that could be let in to be let in; a render
// that is, though it should wait, shows in it.
constexpr milliseconds kWhileWaiting{150};
// A hang guard for a render that must be let in.
constexpr milliseconds kSoon{10000};

// What the limits leave the process, set by the test: its memory and
// address space, were it holding nothing, and what it holds itself. With
// `turns`, another process shares them: it renders while `others_render`,
// and the turns this one gave up are counted.
struct FakeLimits {
  std::atomic<std::int64_t> capacity = kUnlimited;
  std::atomic<std::int64_t> holding = 0;
  bool turns = false;
  std::atomic<bool> others_render = false;
  std::atomic<int> turns_given = 0;

  RenderRoom::Gauge Gauge() {
    RenderRoom::Gauge gauge{.capacity =
                                [this] {
                                  return Footprint{capacity.load(), capacity.load()};
                                },
                            .holding =
                                [this] {
                                  return Footprint{holding.load(), holding.load()};
                                },
                            .take_turn = {},
                            .give_turn = {}};
    if (turns) {
      gauge.take_turn = [this] { return !others_render.load(); };
      gauge.give_turn = [this] { ++turns_given; };
    }
    return gauge;
  }
};

RenderRoom::Settings Settings(milliseconds waitForOthers = milliseconds{0},
                              milliseconds turn = kSoon) {
  return {.kept_back = {},
          .pass_memory = kBudget,
          .per_worker = BytesFootprint(10),
          .wait_for_others = waitForOthers,
          .own_kernel_growth = 5,
          .turn = turn};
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

// Idle workers keep some of the room: as many work as leave the largest
// render room to run alone, and a render that would need more is turned
// away on every worker count alike.
TEST_F(RenderRoomTest, FitsTheWorkersToTheLargestRender) {
  limits().capacity = 100;
  MakeRoom(Settings());
  EXPECT_EQ(room().FitWorkers(2, BytesFootprint(95)), 1);
  EXPECT_EQ(room().FitWorkers(8, BytesFootprint(60)), 4);

  const int largest = Ask(60);
  EXPECT_TRUE(AdmittedWithin(largest, kSoon));
  Release(largest);
  const int larger = Ask(61);
  EXPECT_TRUE(TurnedAwayWithin(larger, kSoon));
}

// Processes that share a memory limit render in turns: each reads the room
// when no other's render can still be taking it.
TEST_F(RenderRoomTest, WaitsForItsTurnWhileAnotherProcessRenders) {
  limits().turns = true;
  limits().others_render = true;
  MakeRoom(Settings(milliseconds{20}));
  const int render = Ask(10);
  EXPECT_FALSE(AdmittedWithin(render, kWhileWaiting)) << "let in in another process's turn";
  EXPECT_FALSE(TurnedAwayWithin(render, milliseconds{0})) << "short while the others render";
  limits().others_render = false;
  EXPECT_TRUE(AdmittedWithin(render, kSoon));
}

// A turn that is over lets no more renders in: those under way end, and the
// turn goes to the others before it is taken again.
TEST_F(RenderRoomTest, GivesItsTurnToTheOthersOnceItIsOver) {
  limits().turns = true;
  MakeRoom(Settings(kSoon, milliseconds{100}));
  const int first = Ask(10);
  ASSERT_TRUE(AdmittedWithin(first, kSoon));
  std::this_thread::sleep_for(kWhileWaiting);
  const int second = Ask(10);
  EXPECT_FALSE(AdmittedWithin(second, kWhileWaiting)) << "let in after the turn was over";
  EXPECT_EQ(limits().turns_given, 0) << "given up with a render under way";

  Release(first);
  EXPECT_TRUE(AdmittedWithin(second, kSoon));
  EXPECT_EQ(limits().turns_given, 1);
}

}  // namespace
}  // namespace album

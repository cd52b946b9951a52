#include "core/memory_budget.h"

#include <gtest/gtest.h>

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

constexpr std::int64_t kBudget = 100;
// Long enough for a render that could be let in to be let in; a render
// that is, though it should wait, shows in it.
constexpr milliseconds kWhileWaiting{150};
// A hang guard for a render that must be let in.
constexpr milliseconds kSoon{10000};

// Renders that each ask the budget for their bytes on a thread of their own
// and hold their grant until released. All are released when the test
// ends; a render the budget never lets in fails the test and is left
// waiting, with the state it shares, rather than hang it.
class MemoryBudgetTest : public testing::Test {
 protected:
  ~MemoryBudgetTest() override {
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

  // Starts a render of `bytes`; its number.
  int Ask(std::int64_t bytes) {
    const std::lock_guard lock(shared_->mutex);
    const auto number = shared_->renders.size();
    shared_->renders.emplace_back();
    threads_.emplace_back([shared = shared_, number, bytes] {
      {
        const MemoryBudget::Grant grant = shared->budget.Reserve(bytes);
        std::unique_lock lock(shared->mutex);
        Render& render = shared->renders[number];
        render.admitted = true;
        shared->changed.notify_all();
        shared->changed.wait(lock, [&] { return render.released; });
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

  void Release(int number) {
    const std::lock_guard lock(shared_->mutex);
    shared_->renders[number].released = true;
    shared_->changed.notify_all();
  }

  MemoryBudget& budget() { return shared_->budget; }

 private:
  struct Render {
    bool admitted = false;
    bool released = false;
    bool ended = false;
  };
  struct Shared {
    MemoryBudget budget{kBudget};
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Render> renders;
  };

  const std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::vector<std::thread> threads_;
};

TEST_F(MemoryBudgetTest, LetsInRendersThatFitTheBudgetTogether) {
  const int first = Ask(40);
  const int second = Ask(kBudget - 40);
  EXPECT_TRUE(AdmittedWithin(first, kSoon));
  EXPECT_TRUE(AdmittedWithin(second, kSoon));

  const int third = Ask(1);
  EXPECT_FALSE(AdmittedWithin(third, kWhileWaiting)) << "let in past the budget";
  Release(first);
  EXPECT_TRUE(AdmittedWithin(third, kSoon));
}

TEST_F(MemoryBudgetTest, LetsInARenderLargerThanTheBudgetAloneOnly) {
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
TEST_F(MemoryBudgetTest, LetsRendersInInTheOrderTheyAsk) {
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
TEST_F(MemoryBudgetTest, GivesTheShareBackWhenTheGrantGoes) {
  std::optional<MemoryBudget::Grant> kept;
  {
    MemoryBudget::Grant moved = budget().Reserve(kBudget);
    kept.emplace(std::move(moved));
  }
  const int waiting = Ask(kBudget);
  EXPECT_FALSE(AdmittedWithin(waiting, kWhileWaiting)) << "a moved-from grant gave its share back";
  kept.reset();
  EXPECT_TRUE(AdmittedWithin(waiting, kSoon)) << "the grant kept its share";
}

}  // namespace
}  // namespace album

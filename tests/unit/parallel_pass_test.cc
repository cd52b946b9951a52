/*
 * Runs RunParallelPass with small lambdas as its steps and checks the order, overlap and threads
 * in which they are called. The steps record what they see in locals of the test, and the test
 * body reads most of it back once the call has returned. State that work steps share is atomic or
 * under a mutex, because they may run side by side. Plain variables are left to steps that must
 * not overlap, so those tests also lean on the ordering they check.
 */
#include "core/parallel_pass.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace album {
namespace {

// What the steps saw, kept thread-safe.
struct Log {
  std::mutex mutex;
  // Add writes this under the mutex; a test reads it without the lock, after the pass has
  // returned.
  std::vector<std::string> events;
  // Sized once by the constructor, with every flag false: atomics can be neither copied nor moved,
  // so this vector cannot grow later.
  std::vector<std::atomic<bool>> worked;
  // Work steps under way now: each raises it on entry and lowers it before returning.
  std::atomic<int> running = 0;

  explicit Log(int count) : worked(count) {}

  void Add(const std::string& event) {
    const std::lock_guard lock(mutex);
    events.push_back(event);
  }
};

TEST(ParallelPassTest, FinishesEveryItemInOrderOnceItsWorkIsDone) {
  constexpr int kCount = 60;
  constexpr int kThreads = 4;
  Log log(kCount);
  // Has no lock, so it relies on finish steps never running two at once.
  std::vector<int> finished;
  std::atomic<int> mostAtOnce = 0;
  RunParallelPass(kCount, kThreads, {},
                  {.work =
                       [&](int i, bool) {
                         const int atOnce = ++log.running;
                         int most = mostAtOnce;
                         // Raises the maximum without a lock. A failed exchange reloads most, so
                         // the loop ends once another thread has stored as much. With atOnce 3 and
                         // most 2, if another thread stores 4 first, most becomes 4 and the 4
                         // stays.
                         while (atOnce > most && !mostAtOnce.compare_exchange_weak(most, atOnce)) {
                         }
                         log.worked[i] = true;
                         --log.running;
                         return true;
                       },
                   .finish =
                       [&](int i) {
                         EXPECT_TRUE(log.worked[i]) << i;
                         finished.push_back(i);
                       },
                   .before_alone_again = {},
                   .thread_end = {},
                   .workers_changed = {}});
  std::vector<int> expected;
  for (int i = 0; i < kCount; ++i) expected.push_back(i);
  EXPECT_EQ(finished, expected);
  // However many items there are, no more than the threads work at once:
  // a long album holds only that many renders.
  EXPECT_LE(mostAtOnce, kThreads);
}

TEST(ParallelPassTest, OneThreadWorksAndFinishesEachItemInTurnOnTheCallingThread) {
  Log log(3);
  const auto caller = std::this_thread::get_id();
  RunParallelPass(3, 1, {},
                  {.work =
                       [&](int i, bool alone) {
                         EXPECT_TRUE(std::this_thread::get_id() == caller);
                         // With a single thread every item counts as alone, though none is marked.
                         EXPECT_TRUE(alone);
                         log.Add("work " + std::to_string(i));
                         return true;
                       },
                   .finish = [&](int i) { log.Add("finish " + std::to_string(i)); },
                   .before_alone_again = {},
                   .thread_end = [&] { log.Add("thread end"); },
                   .workers_changed = {}});
  // No "thread end" is listed: the calling thread did the work, and thread_end must not be called
  // for it.
  EXPECT_EQ(log.events, (std::vector<std::string>{"work 0", "finish 0", "work 1", "finish 1",
                                                  "work 2", "finish 2"}));
}

TEST(ParallelPassTest, RunsItemsSideBySide) {
  // The first two items each wait for the other to start: only threads that
  // work at the same time get both past it.
  std::mutex mutex;
  std::condition_variable changed;
  int started = 0;
  bool bothSeen = true;
  std::atomic<int> threadsEnded = 0;
  RunParallelPass(6, 3, {},
                  {.work =
                       [&](int i, bool) {
                         if (i > 1) return true;
                         std::unique_lock lock(mutex);
                         ++started;
                         changed.notify_all();
                         // Waiting releases the mutex, which lets the other item raise started.
                         // The first to arrive sees 1 and sleeps; the second makes it 2 and wakes
                         // it. The time limit turns a pass that runs items one by one into a
                         // failure instead of a hang.
                         bothSeen &= changed.wait_for(lock, std::chrono::seconds(30),
                                                      [&] { return started == 2; });
                         return true;
                       },
                   .finish = [](int) {},
                   .before_alone_again = {},
                   .thread_end = [&] { ++threadsEnded; },
                   .workers_changed = {}});
  EXPECT_TRUE(bothSeen);
  // thread_end runs once for each worker thread, not once for each of the six items.
  EXPECT_EQ(threadsEnded, 3);
}

TEST(ParallelPassTest, AnItemMarkedAloneWorksAfterEveryEarlierOneAndBeforeAnyLater) {
  constexpr int kCount = 40;
  Log log(kCount);
  std::vector<bool> alone(kCount, false);
  // Covers the first item, two neighbours in a row and the last item.
  alone[0] = alone[17] = alone[18] = alone[39] = true;
  std::vector<std::atomic<bool>> finished(kCount);
  // The count last reported through workers_changed. It starts at 0 because item 0 is alone and
  // may run before any report.
  std::atomic<int> workers = 0;
  RunParallelPass(kCount, 4, alone,
                  {.work =
                       [&](int i, bool) {
                         const int others = log.running++;
                         if (alone[i]) {
                           EXPECT_EQ(others, 0) << i;
                           EXPECT_EQ(workers.load(), 0) << "worker threads live beside " << i;
                           for (int j = 0; j < kCount; ++j) {
                             // The item itself must not be finished yet either: at 17, items 0 to
                             // 16 are finished and 17 to 39 are not.
                             EXPECT_EQ(finished[j].load(), j < i) << i << " " << j;
                             if (j > i) {
                               // A later item could have worked and still be waiting for its
                               // finish, which the check above would miss.
                               EXPECT_FALSE(log.worked[j]) << i << " " << j;
                             }
                           }
                         }
                         log.worked[i] = true;
                         --log.running;
                         return true;
                       },
                   .finish = [&](int i) { finished[i] = true; },
                   .before_alone_again = {},
                   .thread_end = {},
                   .workers_changed = [&](int count) { workers = count; }});
  for (int i = 0; i < kCount; ++i) EXPECT_TRUE(finished[i]) << i;
}

// A step that ran short beside others works again with nothing else
// running, before its item is finished and after every earlier one; the
// later items that were under way meanwhile are not worked twice.
TEST(ParallelPassTest, AStepThatAsksWorksAgainAloneInItsTurn) {
  constexpr int kCount = 40;
  Log log(kCount);
  std::vector<std::atomic<int>> attempts(kCount);
  std::vector<std::atomic<bool>> finished(kCount);
  const auto asksAgain = [](int i) { return i == 5 || i == 6 || i == 23 || i == 39; };
  int preparedAgain = 0;
  std::atomic<int> workers = 0;
  RunParallelPass(kCount, 4, {},
                  {.work =
                       [&](int i, bool alone) {
                         const int others = log.running++;
                         ++attempts[i];
                         if (alone) {
                           EXPECT_EQ(others, 0) << i;
                           EXPECT_EQ(workers.load(), 0) << "worker threads live beside " << i;
                           // One preparation for each repeat so far, this one included: item 23
                           // expects 1 + 1 + 1 + 0 = 3.
                           EXPECT_EQ(preparedAgain, 1 + (i > 5) + (i > 6) + (i > 23)) << i;
                           // Only earlier items are checked, since later ones may already have
                           // worked beside the first attempt.
                           for (int j = 0; j < i; ++j) EXPECT_TRUE(finished[j].load()) << i;
                         }
                         --log.running;
                         // Item 5 returns false beside others and true on its second call, when
                         // alone is set.
                         return alone || !asksAgain(i);
                       },
                   .finish =
                       [&](int i) {
                         EXPECT_EQ(attempts[i].load(), asksAgain(i) ? 2 : 1) << i;
                         finished[i] = true;
                       },
                   .before_alone_again =
                       [&] {
                         EXPECT_EQ(log.running.load(), 0) << "prepared while steps work";
                         ++preparedAgain;
                       },
                   .thread_end = {},
                   .workers_changed = [&](int count) { workers = count; }});
  EXPECT_EQ(preparedAgain, 4);
  for (int i = 0; i < kCount; ++i) {
    EXPECT_TRUE(finished[i]) << i;
    // Checked again after the pass, so that an extra attempt made after the finish would show.
    EXPECT_EQ(attempts[i].load(), asksAgain(i) ? 2 : 1) << i;
  }
}

TEST(ParallelPassTest, AnExceptionComesOutOnceTheItemsBeforeItAreFinished) {
  // One thread throws on the calling thread; with four, the exception has to cross from a worker
  // to the caller.
  for (const int threads : {1, 4}) {
    std::vector<int> finished;
    EXPECT_THROW(RunParallelPass(30, threads, {},
                                 {.work =
                                      [](int i, bool) {
                                        if (i == 12) throw std::runtime_error("item 12");
                                        return true;
                                      },
                                  .finish = [&](int i) { finished.push_back(i); },
                                  .before_alone_again = {},
                                  .thread_end = {},
                                  .workers_changed = {}}),
                 std::runtime_error);
    // Items 0 to 11 make 12. This is an ASSERT because back() on an empty vector is undefined.
    ASSERT_EQ(finished.size(), 12u) << threads;
    EXPECT_EQ(finished.back(), 11) << threads;
  }
}

}  // namespace
}  // namespace album

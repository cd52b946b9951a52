#include "core/parallel_pass.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace album {
namespace {

// What the threads share: which items are handed out and which are done.
class Handout {
 public:
  explicit Handout(int count) : done_(count, false), again_(count, false), errors_(count) {}

  // The next item below the limit, waiting for one; none once stopped.
  bool Take(int& item) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopping_ || next_ < limit_; });
    if (stopping_) return false;
    item = next_++;
    ++working_;
    return true;
  }

  // `done` false: the item is to work again, alone.
  void Done(int item, bool done, std::exception_ptr error) {
    {
      const std::lock_guard lock(mutex_);
      done_[item] = true;
      again_[item] = !done;
      errors_[item] = std::move(error);
      --working_;
    }
    changed_.notify_all();
  }

  // Waits for item `item`; rethrows what its step threw. False when the
  // item is to work again, alone.
  bool AwaitDone(int item) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return static_cast<bool>(done_[item]); });
    if (errors_[item]) std::rethrow_exception(errors_[item]);
    return !again_[item];
  }

  // Hands out the items from `next` up to, not including, `limit`.
  void Open(int next, int limit) {
    {
      const std::lock_guard lock(mutex_);
      next_ = next;
      limit_ = limit;
    }
    changed_.notify_all();
  }

  // Hands out nothing more and waits until no item works; the next item
  // that would have been handed out.
  int Pause() {
    std::unique_lock lock(mutex_);
    limit_ = next_;
    changed_.wait(lock, [&] { return working_ == 0; });
    return next_;
  }

  // Tells the threads that take items to end, or lets new ones take them.
  void SetStopping(bool stopping) {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = stopping;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int next_ = 0;
  int limit_ = 0;
  int working_ = 0;
  bool stopping_ = false;
  std::vector<bool> done_;
  std::vector<bool> again_;
  std::vector<std::exception_ptr> errors_;
};

// The worker threads, stopped and joined however the pass ends.
class Workers {
 public:
  Workers(int wanted, Handout& handout, const ParallelPass& pass)
      : wanted_(wanted), handout_(handout), pass_(pass) {}
  ~Workers() { Stop(); }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Starts the threads unless they run; fewer when the system refuses more.
  void Start() {
    if (!threads_.empty()) return;
    Tell(wanted_);
    handout_.SetStopping(false);
    threads_.reserve(static_cast<std::size_t>(wanted_));
    for (int i = 0; i < wanted_; ++i) {
      try {
        threads_.emplace_back([this] { TakeItems(); });
      } catch (const std::system_error&) {
        break;
      }
    }
    if (count() < wanted_) Tell(count());
  }

  // Ends every thread, once the items they took are done.
  void Stop() {
    if (threads_.empty()) return;
    handout_.SetStopping(true);
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
    Tell(0);
  }

  int count() const { return static_cast<int>(threads_.size()); }

 private:
  void Tell(int threads) const {
    if (pass_.workers_changed) pass_.workers_changed(threads);
  }

  void TakeItems() {
    for (int item = 0; handout_.Take(item);) {
      bool done = true;
      std::exception_ptr error;
      try {
        done = pass_.work(item, false);
      } catch (...) {
        error = std::current_exception();
      }
      handout_.Done(item, done, std::move(error));
    }
    if (pass_.thread_end) pass_.thread_end();
  }

  const int wanted_;
  Handout& handout_;
  const ParallelPass& pass_;
  std::vector<std::thread> threads_;
};

// The first item from `from` on that works alone; `count` when none does.
int NextAlone(const std::vector<bool>& alone, int from, int count) {
  const int marked = std::min(count, static_cast<int>(alone.size()));
  for (int item = from; item < marked; ++item) {
    if (alone[item]) return item;
  }
  return count;
}

void RunInOrder(int count, const ParallelPass& pass) {
  for (int item = 0; item < count; ++item) {
    pass.work(item, true);
    pass.finish(item);
  }
}

// Works item `item` alone, with no worker thread left, then finishes it.
void WorkAlone(int item, Workers& workers, const ParallelPass& pass) {
  workers.Stop();
  pass.work(item, true);
  pass.finish(item);
}

// Finishes the items from `item` up to `stop`: those before `handedOut`
// were handed out and are done, unless one is to work again alone; the
// rest work here, alone.
void FinishHere(Handout& handout, int item, int handedOut, int stop, Workers& workers,
                const ParallelPass& pass) {
  for (; item < stop; ++item) {
    if (item < handedOut && handout.AwaitDone(item)) {
      pass.finish(item);
    } else {
      WorkAlone(item, workers, pass);
    }
  }
}

// Finishes the items from `item` up to `stop`, handed out to the workers
// from `item` on: each in turn, an item that asks for it worked again here
// with the workers ended meanwhile.
void FinishHandedOut(Handout& handout, int item, int stop, Workers& workers,
                     const ParallelPass& pass) {
  workers.Start();
  if (workers.count() == 0) {
    FinishHere(handout, item, item, stop, workers, pass);
    return;
  }
  handout.Open(item, stop);
  for (; item < stop; ++item) {
    if (!handout.AwaitDone(item)) {
      const int next = handout.Pause();
      workers.Stop();
      if (pass.before_alone_again) pass.before_alone_again();
      pass.work(item, true);
      workers.Start();
      if (workers.count() == 0) {
        pass.finish(item);
        FinishHere(handout, item + 1, next, stop, workers, pass);
        return;
      }
      handout.Open(next, stop);
    }
    pass.finish(item);
  }
}

}  // namespace

void RunParallelPass(int count, int threads, const std::vector<bool>& alone,
                     const ParallelPass& pass) {
  threads = std::min(threads, count);
  if (threads <= 1) {
    RunInOrder(count, pass);
    return;
  }
  Handout handout(count);
  Workers workers(threads, handout, pass);
  for (int item = 0; item < count;) {
    const int stop = NextAlone(alone, item, count);
    if (item < stop) FinishHandedOut(handout, item, stop, workers, pass);
    item = stop;
    if (item == count) break;
    // Every earlier item is finished: this one works alone, here.
    WorkAlone(item, workers, pass);
    ++item;
  }
}

}  // namespace album

// The room the photo pass's renders take of the process: each render is let
// in once its footprint fits beside the renders under way, within what the
// limits leave the process (its address space, the memory of its control
// groups, less what other album runs under the same limit hold and claim)
// and within the pass's own bound, so that no render starts where the
// limits could not hold all of it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "core/platform/render_footprint.h"
#include "core/sibling_runs.h"

namespace album {

class RenderRoom {
 public:
  // What the limits would let the process have in all were it holding
  // nothing (the address-space limit; the memory its control groups leave
  // beside their other processes, album runs included), read from the
  // system each time, and what it held of that itself before its image
  // work began; or given by a test.
  struct Gauge {
    std::function<Footprint()> capacity;
    std::function<Footprint()> holding;
    // The other album runs under the same memory limit: reads what they
    // hold and claim, and says what this run claims, at one moment. Empty
    // where none can share the limit.
    std::function<Siblings(const std::function<RunClaim(const Siblings&)>&)> settle;
  };
  // The gauge of this process's own limits.
  static Gauge SystemGauge();

  struct Settings {
    // Kept for the work beside the renders: the pages the calling thread
    // writes, the heap's slack.
    Footprint kept_back;
    // The most renders under way may hold at once, by memory, where the
    // limits leave more.
    std::int64_t pass_memory = 0;
    // What each worker keeps while it waits: its stack, its threads' caches.
    Footprint per_worker;
    // The step in which the memory the limits leave is read at the start,
    // down to a whole one.
    std::int64_t memory_step = 1;
    // How far the room may shrink from the start before the memory counts as
    // taken by other processes: the kernel's own pages for this one (its
    // threads' stacks, the library pages it maps, its page tables) grow a
    // little as it works.
    std::int64_t own_kernel_growth = 0;
    // How long, over the whole pass, renders wait for memory that processes
    // other than album runs took since the pass began.
    std::chrono::milliseconds wait_for_others{0};
    // Sets how much freed memory the allocator keeps, in a room of that
    // many bytes, and says how much that is: it comes off the room. Empty:
    // none.
    std::function<std::int64_t(std::int64_t room)> allocator_keeps;
    // Gives the free memory the allocator keeps back to the system, before
    // a render waits for other processes: they may need it to go on. Empty:
    // nothing to give.
    std::function<void()> give_back_free_memory;
  };

  // Reads the gauge: the room at the start of the pass, what a render must
  // fit in to be made at all, is what the limits leave beside what the
  // process held before its image work, were the other album runs' memory
  // back.
  RenderRoom(Gauge gauge, const Settings& settings);
  RenderRoom(const RenderRoom&) = delete;
  RenderRoom& operator=(const RenderRoom&) = delete;

  // The room at the start, less what is kept back.
  const Footprint& room_at_start() const { return room_at_start_; }

  // Whether a limit holds the process to less than it could ever take.
  bool limited() const;

  // Sets how many workers wait beside the renders, keeping their share of
  // the room: as many of `wanted` as the room holds (1 at least), or 0
  // while a render works alone on the calling thread. Returns it.
  int FitWorkers(int wanted);

  // Holds its share of the room while it lives.
  class Grant {
   public:
    Grant(Grant&& other) noexcept;
    Grant& operator=(Grant&&) = delete;
    ~Grant();

   private:
    friend class RenderRoom;
    Grant(RenderRoom* room, const Footprint& footprint) : room_(room), footprint_(footprint) {}

    RenderRoom* room_;
    Footprint footprint_;
  };

  // Waits until `footprint` fits beside the renders under way and what the
  // other album runs claim; renders are let in in the order they ask, so a
  // large one is not passed over for ever, and one larger than the pass's
  // bound alone. None when it does not fit: it is larger than the room at
  // the start beside the idle workers (alone, with none, it may fit), or
  // what keeps it out does not come back: memory of other album runs that
  // are stopped or wait for this one, or memory other processes took since
  // the start and kept longer than the settings wait, over the pass.
  std::optional<Grant> Reserve(const Footprint& footprint);

 private:
  using Clock = std::chrono::steady_clock;

  void Release(const Footprint& footprint);
  // What the other album runs hold and claim, with this run's claim said.
  Siblings Settle(const RunClaim& claim);
  // This run's claim with `claimed` under way, and what it waits for.
  RunClaim Claim(std::int64_t claimed) const;
  Siblings Settle(const std::function<RunClaim(const Siblings&)>& decide);
  // The room now, were the other album runs' memory back: the room at the
  // start, less what other processes took since and what idle workers keep.
  Footprint RoomWithoutSiblings(const Siblings& siblings) const;
  bool LetsIn(const Footprint& footprint, const Footprint& room) const;
  // What idle workers keep.
  Footprint IdleWorkers() const;

  const Gauge gauge_;
  const Settings settings_;
  int workers_ = 1;
  const Footprint holding_at_start_;
  // The capacity at the start, with the other album runs' memory back.
  Footprint capacity_at_start_;
  Footprint room_at_start_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Footprint held_;
  int holders_ = 0;
  // The memory of the render that waits at the head of the line, which
  // this run says it waits for; 0 when none waits.
  std::int64_t waiting_ = 0;
  std::uint64_t next_ticket_ = 0;
  std::uint64_t serving_ = 0;
  // What renders waited, over the pass, for other processes' memory.
  Clock::duration waited_for_others_{};
};

}  // namespace album

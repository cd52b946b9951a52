// The room the photo pass's renders take of the process: each render is let
// in once its footprint fits beside the renders under way, within what the
// limits leave the process (its address space, the memory of its control
// groups) and within the pass's own bound, so that no render starts where
// the limits could not hold all of it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "core/platform/render_footprint.h"

namespace album {

class RenderRoom {
 public:
  // What the limits would let the process have in all were it holding
  // nothing (the address-space limit; the memory its control groups leave
  // beside their other processes), read from the system each time, and what
  // it held of that itself before its image work began; or given by a test.
  struct Gauge {
    std::function<Footprint()> capacity;
    std::function<Footprint()> holding;
    // Turns at rendering among the processes that share the limits: taken,
    // never awaited, while renders of this process are under way. Empty
    // where no one shares them.
    std::function<bool()> take_turn;
    std::function<void()> give_turn;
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
    // How long a render waits for memory that other processes of the
    // control groups took since the pass began and keep while none of them
    // renders, before it counts as short. While they render, in their turn,
    // it waits for them ten times as long.
    std::chrono::milliseconds wait_for_others{0};
    // How far the room may shrink from the start before the memory counts as
    // taken by other processes: the kernel's own pages for this one (its
    // threads' stacks, the library pages it maps, its page tables) grow a
    // little as it works.
    std::int64_t own_kernel_growth = 0;
    // How long the process keeps its turn before it lets the renders under
    // way end and gives the turn to the others for a while.
    std::chrono::milliseconds turn{0};
  };

  // Reads the gauge, in this process's turn: the room at the start of the
  // pass, what a render must fit in to be made at all, is what the limits
  // leave beside what the process held before its image work.
  RenderRoom(Gauge gauge, const Settings& settings);
  ~RenderRoom();
  RenderRoom(const RenderRoom&) = delete;
  RenderRoom& operator=(const RenderRoom&) = delete;

  // The room at the start, less what is kept back.
  const Footprint& room_at_start() const { return room_at_start_; }

  // Whether a limit holds the process to less than it could ever take.
  bool limited() const;

  // Sets how many workers render side by side: as many of `wanted` as
  // leave `largest` room to render alone, since what idle workers keep
  // comes off the room (1 at least). Called before the first Reserve.
  int FitWorkers(int wanted, const Footprint& largest);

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

  // Waits until `footprint` fits beside the renders under way, in this
  // process's turn; renders are let in in the order they ask, so a large
  // one is not passed over by small ones for ever, and one larger than the
  // pass's bound alone. None when it does not fit even alone: it was larger
  // than the room at the start, or other processes kept the memory they took
  // since, without rendering, for longer than the settings wait.
  std::optional<Grant> Reserve(const Footprint& footprint);

 private:
  using Clock = std::chrono::steady_clock;

  void Release(const Footprint& footprint);
  // The capacity at the start, read in this process's turn: the others'
  // renders, whose memory comes back, are awaited first.
  Footprint CapacityInOwnTurn();
  // The room now: the room at the start, less what other processes of the
  // control groups took since and what idle workers keep.
  Footprint RoomNow() const;
  bool LetsIn(const Footprint& footprint, const Footprint& room) const;
  // What idle workers keep.
  Footprint IdleWorkers() const;
  // Whether this process may let renders in now: its turn, taken if need be
  // and not over, or no turns at all. Gives the turn up once it is over and
  // no render is under way.
  bool InTurn(Clock::time_point now);
  void GiveTurn(Clock::time_point now);

  const Gauge gauge_;
  const Settings settings_;
  int workers_ = 1;
  bool turn_held_ = false;
  // Whether another process held the turn when it was last asked for.
  bool others_in_turn_ = false;
  Clock::time_point turn_since_;
  Clock::time_point turn_left_;
  const Footprint holding_at_start_;
  const Footprint capacity_at_start_;
  const Footprint room_at_start_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Footprint held_;
  int holders_ = 0;
  std::uint64_t next_ticket_ = 0;
  std::uint64_t serving_ = 0;
};

}  // namespace album

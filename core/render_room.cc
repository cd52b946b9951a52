#include "core/render_room.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/platform/imaging_library.h"
#include "core/platform/process_limits.h"
#include "core/render_waits.h"

namespace album {
namespace {

std::int64_t TakenBeyond(std::int64_t taken, std::int64_t tolerated) {
  return std::max<std::int64_t>(taken - tolerated, 0);
}

// What the other album runs hold and may take, and the room this run
// leaves those that began before it.
Footprint TakenBySiblings(const Siblings& siblings) {
  return {0, siblings.most + siblings.older_waiting};
}

}  // namespace

RenderRoom::Gauge RenderRoom::SystemGauge() {
  Gauge gauge{.capacity =
                  [] {
                    // Address space is no one else's: the limit itself.
                    const std::int64_t memory = MemoryGroupHeadroom();
                    return Footprint{AddressSpaceLimit(), memory >= kUnlimitedBytes
                                                              ? kUnlimitedBytes
                                                              : memory + OwnMemoryBytes()};
                  },
              .holding = HoldingWhenImagingStarted,
              .settle = {}};
  std::shared_ptr<SiblingRuns> siblings = SiblingRuns::OfThisProcess();
  if (siblings) {
    gauge.settle = [siblings](const std::function<RunClaim(const Siblings&)>& decide) {
      return siblings->Settle(decide);
    };
  }
  return gauge;
}

RenderRoom::RenderRoom(Gauge gauge, const Settings& settings)
    : gauge_(std::move(gauge)), settings_(settings), holding_at_start_(gauge_.holding()) {
  // Read as if the other album runs' memory were back: what they hold now
  // they give back as they end, and their claims are read anew for every
  // render.
  const Siblings siblings = Settle(Claim(0));
  capacity_at_start_ = gauge_.capacity() + Footprint{0, siblings.holding};
  if (settings_.memory_step > 1) {
    capacity_at_start_.memory -= capacity_at_start_.memory % settings_.memory_step;
  }
  room_at_start_ = capacity_at_start_ - holding_at_start_ - settings_.kept_back;
  if (settings_.allocator_keeps) {
    room_at_start_ -= BytesFootprint(
        settings_.allocator_keeps(std::min(room_at_start_.address_space, room_at_start_.memory)));
  }
}

bool RenderRoom::limited() const {
  constexpr std::int64_t kNoLimit = kUnlimitedBytes / 2;
  return room_at_start_.address_space < kNoLimit || room_at_start_.memory < kNoLimit;
}

int RenderRoom::FitWorkers(int wanted) {
  const std::lock_guard lock(mutex_);
  workers_ = std::min(wanted, 1);
  for (int workers = wanted; workers > 1; --workers) {
    if (FitsIn(settings_.per_worker * workers, room_at_start_)) {
      workers_ = workers;
      break;
    }
  }
  return workers_;
}

Footprint RenderRoom::IdleWorkers() const {
  // With one or none, the calling thread renders alone.
  return workers_ > 1 ? settings_.per_worker * workers_ : Footprint{};
}

RenderRoom::Grant::Grant(Grant&& other) noexcept
    : room_(std::exchange(other.room_, nullptr)), footprint_(other.footprint_) {}

RenderRoom::Grant::~Grant() {
  if (room_ != nullptr) room_->Release(footprint_);
}

Siblings RenderRoom::Settle(const std::function<RunClaim(const Siblings&)>& decide) {
  if (!gauge_.settle) {
    decide(Siblings{});
    return {};
  }
  return gauge_.settle(decide);
}

RunClaim RenderRoom::Claim(std::int64_t claimed) const {
  return {.base = holding_at_start_.memory, .claimed = claimed, .waiting = waiting_};
}

Siblings RenderRoom::Settle(const RunClaim& claim) {
  return Settle([&](const Siblings&) { return claim; });
}

Footprint RenderRoom::RoomWithoutSiblings(const Siblings& siblings) const {
  // No limit at the start: none to read again for every render.
  if (!limited()) return room_at_start_ - IdleWorkers();
  const Footprint taken = capacity_at_start_ - (gauge_.capacity() + Footprint{0, siblings.holding});
  const Footprint takenByOthers{TakenBeyond(taken.address_space, settings_.own_kernel_growth),
                                TakenBeyond(taken.memory, settings_.own_kernel_growth)};
  return room_at_start_ - takenByOthers - IdleWorkers();
}

bool RenderRoom::LetsIn(const Footprint& footprint, const Footprint& room) const {
  if (holders_ == 0) return FitsIn(footprint, room);
  const Footprint together = held_ + footprint;
  return FitsIn(together, room) && together.memory <= settings_.pass_memory;
}

std::optional<RenderRoom::Grant> RenderRoom::Reserve(const Footprint& footprint) {
  std::unique_lock lock(mutex_);
  const std::uint64_t ticket = next_ticket_++;
  changed_.wait(lock, [&] { return ticket == serving_; });
  // Served: the next in line waits until this one is let in or turned away.
  const auto nextInLine = [&] {
    ++serving_;
    changed_.notify_all();
  };
  if (!FitsIn(footprint, room_at_start_ - IdleWorkers())) {
    nextInLine();
    return std::nullopt;
  }
  // Since when the render at the head of the line waits for other
  // processes' memory; none while it waits for anything else.
  bool waitingForOthers = false;
  Clock::time_point lastLooked;
  // Memory this run keeps free goes back before it says that it waits: the
  // runs that read it then see all that it gives.
  bool gaveBack = false;
  for (;;) {
    bool fits = false;
    Footprint withoutSiblings;
    const Siblings siblings = Settle([&](const Siblings& read) {
      withoutSiblings = RoomWithoutSiblings(read);
      fits = LetsIn(footprint, withoutSiblings - TakenBySiblings(read));
      waiting_ = fits || (holders_ == 0 && !gaveBack) ? 0 : footprint.memory;
      return Claim(held_.memory + (fits ? footprint.memory : 0));
    });
    if (fits) break;
    if (holders_ == 0 && !gaveBack) {
      if (settings_.give_back_free_memory) settings_.give_back_free_memory();
      gaveBack = true;
      continue;
    }
    const Clock::time_point now = Clock::now();
    // Waits while memory comes back: from this run's own renders, from
    // other album runs that go on, or for a while from other processes.
    const bool othersTookIt = !FitsIn(footprint, withoutSiblings);
    if (othersTookIt && holders_ == 0) {
      if (waitingForOthers) waited_for_others_ += now - lastLooked;
      waitingForOthers = true;
      lastLooked = now;
    } else {
      waitingForOthers = false;
    }
    const bool comesBack =
        holders_ > 0 ||
        (othersTookIt ? waited_for_others_ < settings_.wait_for_others : siblings.giving_back);
    if (!comesBack) {
      waiting_ = 0;
      Settle(Claim(held_.memory));
      nextInLine();
      return std::nullopt;
    }
    changed_.wait_for(lock, kReadRoomAgain);
  }
  held_ += footprint;
  ++holders_;
  nextInLine();
  return Grant(this, footprint);
}

void RenderRoom::Release(const Footprint& footprint) {
  {
    const std::lock_guard lock(mutex_);
    held_ -= footprint;
    --holders_;
    Settle(Claim(held_.memory));
  }
  changed_.notify_all();
}

}  // namespace album

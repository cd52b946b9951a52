#include "core/render_room.h"

#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "core/platform/file_locks.h"
#include "core/platform/imaging_library.h"
#include "core/platform/process_limits.h"

namespace album {
namespace {

// How often a render that waits reads the limits again: other processes
// may give memory back, and nothing tells when.
constexpr std::chrono::milliseconds kReadAgain{20};
// How many times as long as for memory a render waits for the others'
// turns: they give it back once the renders in it end, unless one of them
// is stuck.
constexpr int kTurnsAwaited = 10;
// How long a process leaves the turn it gave up to the others.
constexpr std::chrono::milliseconds kLeftToOthers{100};

std::int64_t TakenBeyond(std::int64_t taken, std::int64_t tolerated) {
  return std::max<std::int64_t>(taken - tolerated, 0);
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
              .take_turn = {},
              .give_turn = {}};
  // The processes under the same memory limit render in turns: two that
  // each read the room before the other took it would both take it.
  const std::string group = TightestMemoryGroupFolder();
  if (!group.empty()) {
    auto turn = std::make_shared<FolderTurn>(group);
    gauge.take_turn = [turn] { return turn->TryTake(); };
    gauge.give_turn = [turn] { turn->Give(); };
  }
  return gauge;
}

RenderRoom::RenderRoom(Gauge gauge, const Settings& settings)
    : gauge_(std::move(gauge)),
      settings_(settings),
      holding_at_start_(gauge_.holding()),
      capacity_at_start_(CapacityInOwnTurn()),
      room_at_start_(capacity_at_start_ - holding_at_start_ - settings.kept_back) {}

Footprint RenderRoom::CapacityInOwnTurn() {
  // Read while no other process renders: what they hold then stays, while
  // what their renders take would come back.
  if (gauge_.take_turn) {
    const Clock::time_point since = Clock::now();
    while (!(turn_held_ = gauge_.take_turn()) &&
           Clock::now() - since < kTurnsAwaited * settings_.wait_for_others) {
      std::this_thread::sleep_for(kReadAgain);
    }
    turn_since_ = Clock::now();
  }
  return gauge_.capacity();
}

RenderRoom::~RenderRoom() {
  if (turn_held_) gauge_.give_turn();
}

bool RenderRoom::limited() const {
  constexpr std::int64_t kNoLimit = kUnlimitedBytes / 2;
  return room_at_start_.address_space < kNoLimit || room_at_start_.memory < kNoLimit;
}

int RenderRoom::FitWorkers(int wanted, const Footprint& largest) {
  workers_ = 1;
  for (int workers = wanted; workers > 1; --workers) {
    if (FitsIn(largest + settings_.per_worker * workers, room_at_start_)) {
      workers_ = workers;
      break;
    }
  }
  return workers_;
}

Footprint RenderRoom::IdleWorkers() const {
  // With one, the calling thread renders alone.
  return workers_ > 1 ? settings_.per_worker * workers_ : Footprint{};
}

RenderRoom::Grant::Grant(Grant&& other) noexcept
    : room_(std::exchange(other.room_, nullptr)), footprint_(other.footprint_) {}

RenderRoom::Grant::~Grant() {
  if (room_ != nullptr) room_->Release(footprint_);
}

Footprint RenderRoom::RoomNow() const {
  // No limit at the start: none to read again for every render.
  if (!limited()) return room_at_start_ - IdleWorkers();
  const Footprint taken = capacity_at_start_ - gauge_.capacity();
  const Footprint takenByOthers{TakenBeyond(taken.address_space, settings_.own_kernel_growth),
                                TakenBeyond(taken.memory, settings_.own_kernel_growth)};
  return room_at_start_ - takenByOthers - IdleWorkers();
}

bool RenderRoom::InTurn(Clock::time_point now) {
  if (!gauge_.take_turn) return true;
  if (turn_held_ && holders_ == 0 && now - turn_since_ >= settings_.turn) GiveTurn(now);
  if (!turn_held_ && holders_ == 0 && now - turn_left_ >= kLeftToOthers) {
    turn_held_ = gauge_.take_turn();
    turn_since_ = now;
    others_in_turn_ = !turn_held_;
  }
  // Once over, the turn lets no more renders in: those under way end, and
  // the others have theirs.
  return turn_held_ && now - turn_since_ < settings_.turn;
}

void RenderRoom::GiveTurn(Clock::time_point now) {
  if (!turn_held_) return;
  gauge_.give_turn();
  turn_held_ = false;
  turn_left_ = now;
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
  // Waiting with no render of this process under way: for memory other
  // processes keep while none of them renders (their turn is free), or for
  // theirs to end (they hold it).
  std::optional<Clock::time_point> waitingSince;
  Clock::duration roomShort{};
  Clock::duration othersRendering{};
  for (;;) {
    const Clock::time_point now = Clock::now();
    const bool inTurn = InTurn(now);
    const bool fits = LetsIn(footprint, RoomNow());
    if (inTurn && fits) break;
    if (holders_ > 0) {
      // The renders under way end, and give room or the turn back.
      waitingSince.reset();
    } else {
      const Clock::duration waited = waitingSince ? now - *waitingSince : Clock::duration{};
      waitingSince = now;
      (others_in_turn_ ? othersRendering : roomShort) += waited;
      // The memory it waits for is the others': they go on in the turn.
      if (inTurn) GiveTurn(now);
      if (roomShort >= settings_.wait_for_others ||
          othersRendering >= kTurnsAwaited * settings_.wait_for_others) {
        nextInLine();
        return std::nullopt;
      }
    }
    changed_.wait_for(lock, kReadAgain);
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
  }
  changed_.notify_all();
}

}  // namespace album

#include "core/render_room.h"

#include <utility>

#include "core/platform/imaging_library.h"
#include "core/platform/process_limits.h"

namespace album {
namespace {

// How often a render that waits reads the limits again: other processes
// may give memory back, and nothing tells when.
constexpr std::chrono::milliseconds kReadAgain{20};

}  // namespace

RenderRoom::Gauge RenderRoom::SystemGauge() {
  return {.capacity =
              [] {
                const std::int64_t addressSpace = AddressSpaceHeadroom();
                const std::int64_t memory = MemoryGroupHeadroom();
                return Footprint{
                    addressSpace >= kUnlimitedBytes ? kUnlimitedBytes
                                                    : addressSpace + MappedAddressSpace(),
                    memory >= kUnlimitedBytes ? kUnlimitedBytes : memory + OwnMemoryBytes()};
              },
          .holding = HoldingWhenImagingStarted};
}

RenderRoom::RenderRoom(Gauge gauge, const Settings& settings)
    : gauge_(std::move(gauge)),
      settings_(settings),
      holding_at_start_(gauge_.holding()),
      room_at_start_(gauge_.capacity() - holding_at_start_ - settings.kept_back) {}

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
  const Footprint room =
      limited() ? gauge_.capacity() - holding_at_start_ - settings_.kept_back : room_at_start_;
  return room - IdleWorkers();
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
  // Since when nothing of this process's holds room: what is missing then,
  // other processes took.
  std::optional<std::chrono::steady_clock::time_point> aloneSince;
  while (!LetsIn(footprint, RoomNow())) {
    if (holders_ == 0) {
      const auto now = std::chrono::steady_clock::now();
      if (!aloneSince) aloneSince = now;
      if (now - *aloneSince >= settings_.wait_for_others) {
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

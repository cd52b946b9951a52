/*
 * Queues threads by ticket for shares of a byte budget; each share goes back when its Grant is
 * destroyed.
 */
#include "core/memory_budget.h"

#include <utility>

namespace album {

// Clearing the source's pointer keeps the share from being released twice.
MemoryBudget::Grant::Grant(Grant&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(other.bytes_) {}

MemoryBudget::Grant::~Grant() {
  if (budget_ != nullptr) budget_->Release(bytes_);
}

MemoryBudget::Grant MemoryBudget::Reserve(std::int64_t bytes) {
  std::unique_lock lock(mutex_);
  const std::uint64_t ticket = next_ticket_++;
  // Only the ticket being served may test for room, which keeps arrival order.
  changed_.wait(lock,
                [&] { return ticket == serving_ && (holders_ == 0 || held_ + bytes <= bytes_); });
  ++serving_;
  held_ += bytes;
  ++holders_;
  // The next in line may fit beside this one.
  changed_.notify_all();
  return Grant(this, bytes);
}

void MemoryBudget::Release(std::int64_t bytes) {
  {
    const std::lock_guard lock(mutex_);
    held_ -= bytes;
    --holders_;
  }
  changed_.notify_all();
}

}  // namespace album

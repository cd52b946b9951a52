// The decoded pictures that renders on several threads may hold at once.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace album {

// A render is let in once the renders under way leave room for its picture
// in the budget, or at once when no other render is under way, so that a
// picture larger than the whole budget still renders, alone. Renders are
// let in in the order they ask, so a large picture is not passed over by
// smaller ones for ever. Thread-safe.
class MemoryBudget {
 public:
  explicit MemoryBudget(std::int64_t bytes) : bytes_(bytes) {}
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  // Holds its share of the budget while it lives.
  class Grant {
   public:
    Grant(Grant&& other) noexcept;
    Grant& operator=(Grant&&) = delete;
    ~Grant();

   private:
    friend class MemoryBudget;
    Grant(MemoryBudget* budget, std::int64_t bytes) : budget_(budget), bytes_(bytes) {}

    MemoryBudget* budget_;
    std::int64_t bytes_;
  };

  // Waits until `bytes` may be held.
  Grant Reserve(std::int64_t bytes);

 private:
  void Release(std::int64_t bytes);

  const std::int64_t bytes_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::int64_t held_ = 0;
  int holders_ = 0;
  std::uint64_t next_ticket_ = 0;
  std::uint64_t serving_ = 0;
};

}  // namespace album

#include "core/platform/allocator.h"

#include <malloc.h>

#include <mutex>

namespace album {
namespace {

std::mutex zeroing_mutex;
int zeroing_scopes = 0;

// The allocator fills each block it hands out with this value's complement,
// and each block freed with the value itself: 0xFF hands out zeros. 0 turns
// the filling off.
constexpr int kFillFreedWithOnes = 0xFF;
constexpr int kNoFilling = 0;

}  // namespace

void SetUpAllocator() {
  // Every thread of ours and of the image library would get an arena of
  // its own, grown page by page by a system call for every photo: twice the
  // page faults of one thread, and more processor time in the kernel than
  // the thumbnails take. One arena serves all the threads as well.
  mallopt(M_ARENA_MAX, 1);
  // The buffers of a photo, up to tens of MB, are freed and allocated again
  // for the next one: kept instead of returned, they need no fresh pages.
  constexpr int kMiB = 1 << 20;
  mallopt(M_MMAP_THRESHOLD, 32 * kMiB);
  mallopt(M_TRIM_THRESHOLD, 256 * kMiB);
}

// Filling costs a pass over every block, so it is on only while needed.
ZeroedAllocations::ZeroedAllocations() {
  const std::lock_guard lock(zeroing_mutex);
  if (zeroing_scopes++ == 0) mallopt(M_PERTURB, kFillFreedWithOnes);
}

ZeroedAllocations::~ZeroedAllocations() {
  const std::lock_guard lock(zeroing_mutex);
  if (--zeroing_scopes == 0) mallopt(M_PERTURB, kNoFilling);
}

}  // namespace album

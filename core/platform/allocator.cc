#include "core/platform/allocator.h"

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "core/platform/byte_units.h"

#if defined(__SANITIZE_ADDRESS__)
#include <atomic>
#include <cstring>

// The sanitizer runtime's hook for new blocks (GCC ships no header of it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void* block, std::size_t size),
    void (*free_hook)(const volatile void* block));
#endif

namespace album {

namespace {

// Blocks of a photo, up to tens of MB, are freed and allocated again for
// the next one: kept instead of returned, they need no fresh pages. Larger
// ones are mapped of their own and unmapped when freed.
constexpr std::int64_t kWideMmapThreshold = 32 * kMiB;
constexpr std::int64_t kWideTrimThreshold = 256 * kMiB;
// What the allocator may keep grows with the room past a narrow one, by a
// quarter of every byte past it, up to what it keeps without a limit: a
// room a little wider still holds every render a narrower one does, and a
// wide one costs no speed.
constexpr std::int64_t kNarrowRoom = 1024 * kMiB;
constexpr std::int64_t kKeptShare = 4;
// The least it keeps: a few rows of a photo.
constexpr std::int64_t kLeastKept = 128 * kKiB;
// Blocks above an eighth of what it keeps are mapped of their own.
constexpr std::int64_t kMmapShare = 8;

void SetThresholds(std::int64_t mmapThreshold, std::int64_t trimThreshold) {
  // Setting both also keeps the library from raising them as it goes.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(mmapThreshold));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(trimThreshold));
}

}  // namespace

void SetUpAllocator() {
  // Every thread of ours and of the image library would get an arena of
  // its own, grown page by page by a system call for every photo: twice the
  // page faults of one thread, and more processor time in the kernel than
  // the thumbnails take. One arena serves all the threads as well.
  mallopt(M_ARENA_MAX, 1);
  SetThresholds(kWideMmapThreshold, kWideTrimThreshold);
}

std::int64_t KeepFreedMemoryWithin(std::int64_t room) {
  // The free end of the heap, up to the trim threshold, stays; so may free
  // blocks between those in use, smaller than the mmap threshold: both are
  // held back from the room.
  const std::int64_t past = std::max<std::int64_t>(room - kNarrowRoom, 0);
  const std::int64_t trim = std::clamp(past / kKeptShare, kLeastKept, kWideTrimThreshold);
  const std::int64_t mmap = std::clamp(trim / kMmapShare, kLeastKept, kWideMmapThreshold);
  SetThresholds(mmap, trim);
  return 2 * trim;
}

void ReturnFreeMemory() {
  malloc_trim(0);
}

namespace {

// The zeroing scopes alive now, on every thread.
std::mutex scopes_mutex;
int zeroing_scopes = 0;

}  // namespace

#if defined(__SANITIZE_ADDRESS__)

// The sanitizer brings an allocator of its own, which ignores the C
// library's settings; it shows each new block to a hook before its caller
// gets it (before realloc copies the old bytes in).
namespace {

std::atomic<bool> zeroing = false;

void ZeroNewBlock(const volatile void* block, std::size_t size) {
  if (zeroing.load(std::memory_order_relaxed)) std::memset(const_cast<void*>(block), 0, size);
}

// The runtime takes the two hooks together or not at all.
void IgnoreFreedBlock(const volatile void* /*block*/) {}

void SetZeroing(bool on) {
  static std::once_flag hooked;
  std::call_once(hooked,
                 [] { __sanitizer_install_malloc_and_free_hooks(ZeroNewBlock, IgnoreFreedBlock); });
  zeroing.store(on, std::memory_order_relaxed);
}

}  // namespace

#else

namespace {

// The C library fills a block it hands out with the complement of the
// perturb byte, and one it takes back with the byte itself: 0xFF gives
// zeros out and leaves no old bytes behind in what is freed meanwhile.
void SetZeroing(bool on) {
  constexpr int kZeroOut = 0xFF;
  mallopt(M_PERTURB, on ? kZeroOut : 0);
}

}  // namespace

#endif

ZeroedAllocations::ZeroedAllocations() {
  const std::lock_guard lock(scopes_mutex);
  if (zeroing_scopes++ == 0) SetZeroing(true);
}

ZeroedAllocations::~ZeroedAllocations() {
  const std::lock_guard lock(scopes_mutex);
  if (--zeroing_scopes == 0) SetZeroing(false);
}

}  // namespace album

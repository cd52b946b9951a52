#include "core/platform/allocator.h"

#include <malloc.h>

#include <cstddef>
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

void SetUpAllocator(bool limited) {
  // Every thread of ours and of the image library would get an arena of
  // its own, grown page by page by a system call for every photo: twice the
  // page faults of one thread, and more processor time in the kernel than
  // the thumbnails take. One arena serves all the threads as well.
  mallopt(M_ARENA_MAX, 1);
  if (limited) {
    // Within a limit, memory kept is memory the next photo cannot have:
    // large blocks are mapped of their own and unmapped when freed, and the
    // heap gives back its end as soon as it is free. Setting both also
    // keeps the library from raising them as it goes.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(128 * kKiB));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(128 * kKiB));
    return;
  }
  // The buffers of a photo, up to tens of MB, are freed and allocated again
  // for the next one: kept instead of returned, they need no fresh pages.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(32 * kMiB));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(256 * kMiB));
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

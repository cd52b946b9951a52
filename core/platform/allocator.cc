#include "core/platform/allocator.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/platform/process_limits.h"

#if defined(__SANITIZE_ADDRESS__)
#include <mutex>

// The sanitizer runtime's hook for new blocks (GCC ships no header of it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void* block, std::size_t size),
    void (*free_hook)(const volatile void* block));
#endif

namespace album {
namespace {

std::atomic<int> zeroing_scopes = 0;
std::atomic<std::uint64_t> refused_allocations = 0;

bool Zeroing() {
  return zeroing_scopes.load(std::memory_order_relaxed) > 0;
}

}  // namespace

void SetUpAllocator() {
  // Every thread of ours and of the image library would get an arena of
  // its own, grown page by page by a system call for every photo: twice the
  // page faults of one thread, and more processor time in the kernel than
  // the thumbnails take. One arena serves all the threads as well.
  mallopt(M_ARENA_MAX, 1);
  // The buffers of a photo, up to tens of MB, are freed and allocated again
  // for the next one: kept instead of returned, they need no fresh pages.
  // Under an address-space limit, memory kept is address space lost to the
  // photos after: what is freed goes back.
  if (AddressSpaceLimited()) return;
  constexpr int kMiB = 1 << 20;
  mallopt(M_MMAP_THRESHOLD, 32 * kMiB);
  mallopt(M_TRIM_THRESHOLD, 256 * kMiB);
}

void ReturnFreeMemory() {
  malloc_trim(0);
}

#if defined(__SANITIZE_ADDRESS__)

// The sanitizer brings an allocator of its own; it shows each new block to
// a hook before its caller gets it (before realloc copies the old bytes
// in), and dies rather than refuse memory.
namespace {

void ZeroNewBlock(const volatile void* block, std::size_t size) {
  if (Zeroing()) std::memset(const_cast<void*>(block), 0, size);
}

// The runtime takes the two hooks together or not at all.
void IgnoreFreedBlock(const volatile void* /*block*/) {}

}  // namespace

ZeroedAllocations::ZeroedAllocations() {
  static std::once_flag hooked;
  std::call_once(hooked,
                 [] { __sanitizer_install_malloc_and_free_hooks(ZeroNewBlock, IgnoreFreedBlock); });
  zeroing_scopes.fetch_add(1, std::memory_order_relaxed);
}

#else

ZeroedAllocations::ZeroedAllocations() {
  zeroing_scopes.fetch_add(1, std::memory_order_relaxed);
}

#endif

ZeroedAllocations::~ZeroedAllocations() {
  zeroing_scopes.fetch_sub(1, std::memory_order_relaxed);
}

std::uint64_t RefusedAllocations() {
  return refused_allocations.load(std::memory_order_relaxed);
}

}  // namespace album

#if !defined(__SANITIZE_ADDRESS__)

// The allocation functions of the C library, wrapped for every caller in the
// process, every library included: a block handed out while zeroing is on
// is cleared first (the library's own filling misses the blocks its
// per-thread caches hand back), and a request the system refused is
// counted, so that a failed decode can tell a shortage from a bad file
// whatever words its library chose. Freeing needs no wrapper: every block
// is still the C library's own.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

namespace {

// A new block as its caller gets it: counted when refused, zeroed from
// `from` on while zeroing is on.
void* Handed(void* block, std::size_t size, std::size_t from = 0) {
  if (block == nullptr) {
    if (size != 0) album::refused_allocations.fetch_add(1, std::memory_order_relaxed);
    return nullptr;
  }
  if (album::Zeroing()) {
    const std::size_t usable = malloc_usable_size(block);
    if (usable > from) std::memset(static_cast<char*>(block) + from, 0, usable - from);
  }
  return block;
}

bool IsPowerOfTwo(std::size_t value) {
  return value != 0 && (value & (value - 1)) == 0;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) noexcept {
  return Handed(__libc_malloc(size), size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
  void* block = __libc_calloc(count, size);
  if (block == nullptr && count != 0 && size != 0 &&
      size <= std::numeric_limits<std::size_t>::max() / count) {
    album::refused_allocations.fetch_add(1, std::memory_order_relaxed);
  }
  return block;
}

void* realloc(void* block, std::size_t size) noexcept {
  const std::size_t kept = block != nullptr ? malloc_usable_size(block) : 0;
  // realloc(block, 0) frees the block: nothing is handed out.
  if (block != nullptr && size == 0) return __libc_realloc(block, 0);
  return Handed(__libc_realloc(block, size), size, kept);
}

void* reallocarray(void* block, std::size_t count, std::size_t size) noexcept {
  if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(block, count * size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
  return Handed(__libc_memalign(alignment, size), size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  return Handed(__libc_memalign(alignment, size), size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
  if (!IsPowerOfTwo(alignment) || alignment % sizeof(void*) != 0) return EINVAL;
  void* aligned = Handed(__libc_memalign(alignment, size), size);
  if (aligned == nullptr && size != 0) return ENOMEM;
  *block = aligned;
  return 0;
}

void* valloc(std::size_t size) noexcept {
  return Handed(__libc_valloc(size), size);
}

void* pvalloc(std::size_t size) noexcept {
  return Handed(__libc_pvalloc(size), size);
}

}  // extern "C"

#endif

// How the C library's allocator serves the image work of a run, and what it
// tells of the memory the system refused.
#pragma once

#include <cstdint>

namespace album {

// Sets the allocator up for photos decoded and encoded on several threads
// at once; called once, before the first thread starts.
void SetUpAllocator();

// While one lives, on any thread, every block the allocator hands out is
// zeroed before its caller sees it: the whole usable block from malloc,
// memalign and their kin (calloc zeroes anyway), and from realloc every
// byte past the old block. Blocks of every size are zeroed, those the
// per-thread caches hand back included. A decoder that hides a damaged part
// of a picture by leaving pixels unwritten then shows black there, never
// what an earlier photo left in reused memory.
class ZeroedAllocations {
 public:
  ZeroedAllocations();
  ~ZeroedAllocations();
  ZeroedAllocations(const ZeroedAllocations&) = delete;
  ZeroedAllocations& operator=(const ZeroedAllocations&) = delete;
};

// How many allocations of this process, on any thread and by any library,
// the system has refused so far. Only ever grows, so a change across an
// operation tells that the operation may have failed for want of memory.
std::uint64_t RefusedAllocations();

// Gives the memory the allocator keeps for reuse back to the system, so
// that work done alone next finds what a fresh process would.
void ReturnFreeMemory();

}  // namespace album

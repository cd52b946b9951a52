// How the C library's allocator serves the image work of a run. The
// allocation functions stay the C library's own (or those of an allocator a
// user preloads in their place): only its documented settings change.
#pragma once

#include <cstdint>

namespace album {

// Sets the allocator up for photos decoded and encoded on several threads
// at once, keeping freed memory for the next photo; called once, before the
// first thread starts.
void SetUpAllocator();

// Fits what the allocator keeps of the memory it freed to `room`, the
// bytes the limits leave the photo pass: as much as without a limit where
// the room is wide, less where it is narrow, and nothing past the block
// being freed where it is very narrow. Returns the most it may then keep
// beyond the blocks in use, which the room must hold back.
std::int64_t KeepFreedMemoryWithin(std::int64_t room);

// While one lives, on any thread, the C library's allocator fills every
// block that malloc, realloc (when it moves a block), memalign and their
// kin take from its heap with zeros before its caller sees it (calloc
// zeroes anyway, and large blocks are fresh pages from the system, zero
// already). Not filled: the small blocks (up to about 1 KiB) that a
// thread's own cache hands back, and the part by which realloc grows a
// block in place. A decoder that leaves a damaged part of a picture
// unwritten then shows black there, never what an earlier photo left in
// reused memory. Every thread's allocations pay for it while one lives, so
// it is kept to the rare work that needs it. The sanitized build's allocator, which
// ignores those settings, zeroes through its own hook instead. An
// allocator preloaded in place of the C library's keeps its own ways.
class ZeroedAllocations {
 public:
  ZeroedAllocations();
  ~ZeroedAllocations();
  ZeroedAllocations(const ZeroedAllocations&) = delete;
  ZeroedAllocations& operator=(const ZeroedAllocations&) = delete;
};

// Gives the free memory that the allocator holds back to the system (the
// pages of free blocks as well as the end of its heap), so that work done
// next may find it, within a memory limit as within an address-space one.
void ReturnFreeMemory();

}  // namespace album

// How the C library's allocator serves the image work of a run.
#pragma once

namespace album {

// Sets the allocator up for photos decoded and encoded on several threads
// at once; called once, before the first thread starts.
void SetUpAllocator();

// While one lives, on any thread, every block the allocator hands out is
// zeroed first. A decoder that hides a damaged part of a picture by leaving
// pixels unwritten then shows black there, never what an earlier photo left
// in reused memory.
class ZeroedAllocations {
 public:
  ZeroedAllocations();
  ~ZeroedAllocations();
  ZeroedAllocations(const ZeroedAllocations&) = delete;
  ZeroedAllocations& operator=(const ZeroedAllocations&) = delete;
};

}  // namespace album

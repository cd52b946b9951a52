#include "core/platform/allocator.h"

#include <malloc.h>

namespace album {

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

}  // namespace album

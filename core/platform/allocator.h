// How the C library's allocator serves the image work of a run.
#pragma once

namespace album {

// Sets the allocator up for photos decoded and encoded on several threads
// at once; called once, before the first thread starts.
void SetUpAllocator();

}  // namespace album

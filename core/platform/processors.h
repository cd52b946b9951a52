// How many processors this process may run on.
#pragma once

namespace album {

// The processors of the calling thread's affinity mask (what `taskset` or a
// container's CPU set allows), at least 1.
int UsableProcessorCount();

}  // namespace album

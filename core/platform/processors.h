// How many processors this process may run on, and a scope that runs on one.
#pragma once

#include <sched.h>

namespace album {

// The processors of the calling thread's affinity mask (what `taskset` or a
// container's CPU set allows), at least 1.
int UsableProcessorCount();

// The processors the system had online when first asked, whatever the
// affinity mask: the most any library may size itself by.
int SystemProcessorCount();

// Confines the calling thread, and the threads and processes it starts
// meanwhile, to the first processor of its affinity mask while it lives:
// how a run on one processor is measured and compared. Throws
// std::system_error when the mask cannot be read or set.
class OneProcessorScope {
 public:
  OneProcessorScope();
  ~OneProcessorScope();
  OneProcessorScope(const OneProcessorScope&) = delete;
  OneProcessorScope& operator=(const OneProcessorScope&) = delete;

 private:
  cpu_set_t saved_;
};

}  // namespace album

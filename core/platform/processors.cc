#include "core/platform/processors.h"

#include <sched.h>

#include <cerrno>
#include <memory>

namespace album {
namespace {

struct FreeCpuSet {
  void operator()(cpu_set_t* set) const { CPU_FREE(set); }
};

}  // namespace

int UsableProcessorCount() {
  // The mask is as wide as the kernel's; grow the set until it fits.
  for (int processors = 1024; processors <= (1 << 20); processors *= 2) {
    const std::unique_ptr<cpu_set_t, FreeCpuSet> set(CPU_ALLOC(processors));
    if (!set) return 1;
    const std::size_t size = CPU_ALLOC_SIZE(processors);
    if (sched_getaffinity(0, size, set.get()) == 0) {
      const int count = CPU_COUNT_S(size, set.get());
      return count > 0 ? count : 1;
    }
    if (errno != EINVAL) return 1;
  }
  return 1;
}

}  // namespace album

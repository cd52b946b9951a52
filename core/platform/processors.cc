#include "core/platform/processors.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>

namespace album {
namespace {

struct FreeCpuSet {
  void operator()(cpu_set_t* set) const { CPU_FREE(set); }
};

[[noreturn]] void ThrowSystemError(const char* call) {
  throw std::system_error(errno, std::system_category(), call);
}

}  // namespace

int SystemProcessorCount() {
  // The C library reads a file under /sys for it on every call; every photo
  // asks.
  static const int online = [] {
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(count) : 1;
  }();
  return online;
}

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

OneProcessorScope::OneProcessorScope() {
  if (sched_getaffinity(0, sizeof saved_, &saved_) != 0) ThrowSystemError("sched_getaffinity");
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &saved_)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  if (sched_setaffinity(0, sizeof one, &one) != 0) ThrowSystemError("sched_setaffinity");
}

OneProcessorScope::~OneProcessorScope() {
  (void)sched_setaffinity(0, sizeof saved_, &saved_);
}

}  // namespace album

// How many more threads, descriptors and bytes this process may take now,
// under the limits the system sets it: RLIMIT_NPROC (which counts every
// thread of the user), the pids.max of its control groups, RLIMIT_NOFILE,
// RLIMIT_AS and the memory limits of its control groups.
#pragma once

#include <cstdint>
#include <string>

#include "core/platform/byte_units.h"

namespace album {

// What "no limit" reads as: in a count of threads or descriptors, and in
// bytes.
inline constexpr int kUnlimitedCount = 1 << 30;
inline constexpr std::int64_t kUnlimitedBytes = std::int64_t{1} << 60;

// Threads this process may still start, 0 or more; kUnlimitedCount when
// nothing limits them. The user's threads in other processes are counted
// once, on the first call, and taken as they were then.
int ThreadHeadroom();

// Descriptors this process may still open, 0 or more; kUnlimitedCount when
// nothing limits them.
int DescriptorHeadroom();

// The bytes of address space RLIMIT_AS (`ulimit -v`) holds this process
// to; kUnlimitedBytes when it holds it to none.
std::int64_t AddressSpaceLimit();

// Whether RLIMIT_AS (`ulimit -v`) holds this process to a size.
bool AddressSpaceLimited();

// Bytes of address space this process may still map under RLIMIT_AS
// (`ulimit -v`), 0 or more; kUnlimitedBytes when nothing limits them. Every
// mapping counts: libraries, thread stacks, memory never touched.
std::int64_t AddressSpaceHeadroom();

// Bytes of memory the control groups of this process (cgroup v2 memory.max,
// v1 memory.limit_in_bytes, up to the root) still let it and the rest of
// its group take, 0 or more; kUnlimitedBytes when none limits them. The
// page cache that goes back on demand counts as free. Past such a limit the
// kernel kills the process instead of refusing memory.
std::int64_t MemoryGroupHeadroom();

// The folder of the memory control group whose limit leaves this process
// the least room (cgroup v2 or v1), where the processes that share that
// limit may meet; empty when no group limits the process.
std::string TightestMemoryGroupFolder();

// Whether a memory control group of this process sets a limit that this
// process may not read (its folder or its limit file closed to it): the
// room it leaves cannot be told.
bool MemoryGroupLimitUnreadable();

// Bytes of memory the system could give processes now without swapping
// (MemAvailable of /proc/meminfo); kUnlimitedBytes when it cannot be read.
std::int64_t AvailableMemoryBytes();

// Bytes of address space this process has mapped now: what RLIMIT_AS
// counts.
std::int64_t MappedAddressSpace();

// Bytes of memory this process holds of its own, as its memory control
// groups count it: its anonymous pages and page tables, which no other
// process shares.
std::int64_t OwnMemoryBytes();

// The address space one new thread takes for its stack and guard.
std::int64_t ThreadStackBytes();

// Whether the process may start `threads` more threads now: whether the
// limits of tasks (ThreadHeadroom) leave room for them, and the
// address-space limit for their stacks (ThreadStackBytes each). Descriptors
// and the memory of control groups are not asked.
bool CanStartThreads(int threads);

// Under an address-space limit, threads started from now on take stacks of
// at most kLimitedThreadStack; otherwise nothing changes. Called before
// the first thread starts.
void FitThreadStacksToAddressSpace();

// The stack a thread takes under an address-space limit: the image
// library's own minimum, where the default (`ulimit -s`, 8 MiB) would
// spend the limit on stacks no thread touches.
inline constexpr std::int64_t kLimitedThreadStack = 2 * kMiB;

}  // namespace album

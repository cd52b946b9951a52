// How many more threads and descriptors this process may take now, under
// the limits the system sets it: RLIMIT_NPROC (which counts every thread of
// the user), the pids.max of its control groups, and RLIMIT_NOFILE.
#pragma once

namespace album {

// What "no limit" reads as.
inline constexpr int kUnlimited = 1 << 30;

// Threads this process may still start, 0 or more; kUnlimited when nothing
// limits them. The user's threads in other processes are counted once, on
// the first call, and taken as they were then.
int ThreadHeadroom();

// Descriptors this process may still open, 0 or more; kUnlimited when
// nothing limits them.
int DescriptorHeadroom();

}  // namespace album

// Running a program as a child of a small process that measures it, so
// that the figures are the program's own and not the benchmark's.
#pragma once

namespace album::bench {

// The first argument that makes album_bench a measuring process.
inline constexpr const char* kMeasuredRunFlag = "--measured-run";

// album_bench --measured-run one|all REPORT PROGRAM ARGS...: runs PROGRAM on
// one processor or on every one this process may use, waits for it and
// writes "wall_seconds cpu_seconds peak_bytes exit_code" to REPORT. Returns
// 0 when it could, 1 otherwise. `argc` and `argv` start after the flag.
int RunMeasured(int argc, char** argv);

}  // namespace album::bench

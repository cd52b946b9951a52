// What the benchmarks share: their settings, a scratch folder, clocks, the
// bare libvips work they compare against, and running this executable again
// as a child that measures or does one piece of work.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace album::bench {

// The settings of every benchmarked render.
inline constexpr int kQuality = 85;
inline constexpr int kThumbWidth = 160;
inline constexpr int kThumbHeight = 120;

inline constexpr double kMiB = 1024.0 * 1024.0;

// A collection of `photos` (their paths) styled with the settings above,
// thumbnails in a table: the configuration every whole-run benchmark runs.
std::string ConfigurationXml(const std::vector<std::string>& photos);

// A scratch folder for what the benchmarks write, made once per process and
// removed at exit.
const std::filesystem::path& ScratchFolder();

// Seconds of processor time used so far by every thread of this process
// (the image library works on several).
double ProcessSeconds();

// Seconds by a steady clock, from an arbitrary start.
double WallSeconds();

// A plain libvips decode of `in` and JPEG encode into `out` at kQuality:
// the least any render of a main image has to do.
void BareDecodeEncode(const std::string& in, const std::string& out);

// A JPEG copy of `in` at quality 95 tagged with EXIF orientation 6 (turned
// a quarter): a render must turn it, the one render that holds the picture
// whole.
void WriteTurnedCopy(const std::string& in, const std::string& out);
// A picture of `side` x `side` pixels, gradients and fine stripes, written
// as WriteTurnedCopy writes: a huge photo made at bench time.
void WriteTurnedPattern(int side, const std::string& out);

// Runs this executable again with `args` and waits for it; true when it
// exited with 0.
bool RunSelf(const std::vector<std::string>& args);

// The first argument that makes album_bench a measuring process.
inline constexpr const char* kMeasuredRunFlag = "--measured-run";

// album_bench --measured-run one|all REPORT PROGRAM ARGS...: runs PROGRAM on
// one processor or on every one this process may use, waits for it and
// writes "wall_seconds cpu_seconds peak_bytes exit_code" to REPORT, so that
// the figures are the program's own and not the benchmark's. Returns 0 when
// it could, 1 otherwise. `argc` and `argv` start after the flag.
int RunMeasured(int argc, char** argv);

}  // namespace album::bench

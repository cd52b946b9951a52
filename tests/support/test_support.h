// Helpers shared by the tests: temporary folders, files, running a program,
// writing configurations and making or decoding small images.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// kMiB, for the sizes of limits, groups and mappings.
#include "core/platform/render_footprint.h"

namespace album::test {

// The shell the tests run commands with.
inline constexpr char kShell[] = "/bin/sh";

// What the system refused and why: "<what>: <the error's description>".
std::string Refused(const std::string& what, int error);

// What every user may do with a folder or file a test opens to them: enter
// or read it, not change it.
inline constexpr std::filesystem::perms kOpenToEveryUser =
    std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
    std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
    std::filesystem::perms::others_exec;

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// What every page file begins with: the UTF-8 byte-order mark.
inline constexpr std::string_view kPageStart = "\xEF\xBB\xBF";

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
bool FileExists(const std::string& path);
// Names of the entries of a folder, sorted; empty when it does not exist.
std::vector<std::string> ListFolder(const std::string& path);

// A file written with `content` and kept open and locked (flock) while the
// object lives, as a live run holds the temporary file it writes: no
// cleanup may take it away.
class LockedFile {
 public:
  LockedFile(const std::string& path, const std::string& content);
  ~LockedFile();
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

 private:
  int fd_;
};

// `text` `count` times over.
std::string Repeated(std::string_view text, int count);
// `text` with every `mark` replaced by `value`.
std::string ReplaceAll(std::string text, std::string_view mark, std::string_view value);
// ` name0='value' name1='value' ...`: `count` attributes, for documents
// that hold many.
std::string NumberedAttributes(int count, std::string_view value = "", std::string_view name = "a");
// `text` as UTF-16 code units, little- or big-endian: ASCII, but for the
// units put in with `extra` at the places marked "@".
std::string Utf16(std::string_view text, bool littleEndian, char16_t extra = u'@');
// A name for a case of a parameterised test made of its description: each
// word capitalised, everything but letters and digits left out ("no photos,
// no rows" gives "NoPhotosNoRows").
std::string CaseName(std::string_view description);
// Names the cases of a parameterised test after the `name` member of their
// parameter, through CaseName.
inline constexpr auto ByCaseName = [](const auto& info) { return CaseName(info.param.name); };
// Names the cases of a parameterised test after their parameter, a string
// that is a name already (a program's, a style's).
inline constexpr auto ByValue = [](const auto& info) { return std::string(info.param); };

// Path of a built program (stubalbum, buttonalbum, ...).
std::string ProgramPath(const std::string& name);
// Runs a program with the given arguments, silently; returns its exit code
// (-1 when it could not start or did not exit normally).
int RunProgram(const std::string& program, const std::vector<std::string>& args);
// Runs a program as RunProgram does, on one processor only: the first one
// this process may use (OneProcessorScope, core/platform/processors.h).
int RunProgramOnOneProcessor(const std::string& program, const std::vector<std::string>& args);
// A program started as RunProgram starts it (on one processor, when asked,
// as RunProgramOnOneProcessor does), running beside the test until Wait.
// One still running when the object goes is killed.
class StartedProgram {
 public:
  enum class Processors { kAll, kOne };

  StartedProgram(const std::string& program, const std::vector<std::string>& args,
                 Processors processors = Processors::kAll);
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  // Its process id; 0 when it could not start.
  int pid() const { return pid_; }
  // Whether it has ended; Wait then returns at once.
  bool Ended();
  // Waits for its end; its exit code as RunProgram gives it.
  int Wait();

 private:
  int pid_;
  std::optional<int> exit_code_;
};

// Everything under `folder` by path relative to it: a file's bytes, "folder"
// for a folder, "link to <target>" for a symbolic link.
std::map<std::string, std::string> FolderContents(const std::string& folder);
// The entries that two FolderContents do not share, or hold with different
// bytes, sorted; none when they are the same.
std::vector<std::string> DifferingEntries(const std::map<std::string, std::string>& one,
                                          const std::map<std::string, std::string>& other);

// Runs a program and keeps everything it wrote to either stream. With a
// limit, the program runs in a process group of its own, and one still
// running after `limit` is killed with every process it started (exit code
// -1).
struct ProgramOutput {
  int exit_code = -1;
  std::string out;
  std::string err;
};
ProgramOutput RunProgramCapturingOutput(const std::string& program,
                                        const std::vector<std::string>& args,
                                        std::optional<std::chrono::seconds> limit = {});

// The id of a process that has ended: a child that exited and was reaped.
int EndedProcessId();

// A watched run: a hang guard and a memory guard, not a timing assertion.
struct RunLimits {
  std::chrono::seconds time;
  long resident_bytes;
};
struct RunReport {
  int exit_code = -1;  // as RunProgram reports it; -1 too when the watchdog killed it
  // The child's ru_maxrss, in bytes. It includes this process's own resident
  // size at the moment of the spawn, so it is an upper bound.
  long peak_resident_bytes = 0;
  bool killed = false;  // ran past the time or the memory limit
};
// Runs a program like RunProgram, killing it once it runs past `limits.time`
// or its resident memory passes `limits.resident_bytes`.
RunReport RunWatched(const std::string& program, const std::vector<std::string>& args,
                     const RunLimits& limits);

class MemoryGroup;

// What a child process is held to, set in the child between fork and exec;
// what is not given stays as this process has it. Lower limits need no
// right; another user does (WhyNoOtherUser), and so does a memory group.
struct ChildLimits {
  // RLIMIT_NPROC: the threads the child's user may have, all its processes
  // counted.
  std::optional<long> threads;
  // RLIMIT_NOFILE: the descriptors the child may have open.
  std::optional<long> descriptors;
  // RLIMIT_AS: the bytes of address space the child may map.
  std::optional<long> address_space;
  // RLIMIT_FSIZE: the bytes the child may write into a file (SIGXFSZ past
  // them).
  std::optional<long> file_size;
  // Runs as this user id, with the same group id and no supplementary
  // groups. The program runs from a copy in a folder every user may enter,
  // as the build folder may sit in one only its owner enters.
  std::optional<unsigned> user;
  // Runs in this memory group (memory_group.h), which must outlive the run.
  const MemoryGroup* memory_group = nullptr;
  // On one processor: the one this process runs on as it starts the child,
  // so that tests running side by side do not all crowd onto the first.
  bool one_processor = false;
  // A child still running after this long is killed with its process group.
  std::chrono::seconds hang_guard{60};
  // A shared library the dynamic linker loads before every other
  // (LD_PRELOAD): an allocator a user puts in the C library's place.
  std::optional<std::string> preload;
};
// How a child ended: an exit code, a signal, or a hang.
struct ChildEnd {
  int exit_code = -1;          // when it exited
  int signal = 0;              // when a signal ended it
  bool hung = false;           // when the hang guard killed it
  bool out_of_memory = false;  // when the OOM killer of its memory group killed it (signal 9)

  bool Exited() const { return !hung && signal == 0; }
};
// "exit 4", "killed by signal 6 (Aborted)", "killed by the OOM killer
// (signal 9)", "hung".
void PrintTo(const ChildEnd& end, std::ostream* out);
// Runs a program as RunProgram does (standard output discarded), under
// `limits`, with no descriptor of this process but the standard ones and
// with LeakSanitizer off (it needs a thread of its own at exit, which a
// thread limit may refuse; the other sanitizer options stay). Exit code 126
// when the child could not be confined, 127 when the program did not start.
ChildEnd RunProgramWithin(const std::string& program, const std::vector<std::string>& args,
                          const ChildLimits& limits);
// Words as execve takes them: pointers into `words`, ending in null.
std::vector<char*> Pointers(std::vector<std::string>& words);
// This process's environment for a child, without the variables `dropped`
// names, its sanitizer options followed by `sanitizerOptions`.
std::vector<std::string> ChildEnvironment(const std::function<bool(std::string_view)>& dropped,
                                          std::string_view sanitizerOptions);
// A user id that no account and no other process has: RLIMIT_NPROC counts
// every thread of a user, so a user of this process's own keeps other
// processes (other tests running at the same time) out of the count.
unsigned UnusedUserId();

// The launch token the programs were built with.
std::string LaunchToken();

// Path of a committed fixture file under tests/fixtures.
std::string FixturePath(const std::string& relative);
// Path of a real photo of the shared corpus, or empty when it is not there
// (a failure of the calling test under CI=true, where it is always there).
std::string CorpusPhoto(const std::string& name);

// `text` with "&", "<", ">" and the double quote written as entities, for
// XML or HTML text and attribute values.
std::string EscapeXml(const std::string& text);

// A configuration file's content, built up in code.
struct TestPhoto {
  std::string title;
  std::string path;
};
struct TestConfig {
  std::string title;
  std::string desc;
  std::vector<TestPhoto> photos;
  // Style attributes by key; those not given are left out of the file.
  std::map<std::string, std::string> style;

  std::string ToXml() const;
};
// A full style with plain, readable values (every one of the 35 keys).
std::map<std::string, std::string> DefaultStyle();
// DefaultStyle with `changes` put over it.
std::map<std::string, std::string> DefaultStyleWith(
    const std::map<std::string, std::string>& changes);

// Small images for tests, made with libvips.
// A solid colour image (r, g, b) of w x h pixels; the format follows the
// file ending (.jpg, .png, ...).
void WriteSolidImage(const std::string& path, int width, int height, int r, int g, int b);
// A picture of w x h pixels with gradients and fine stripes, so that every
// change of scale or position shows; the format follows the file ending.
void WritePatternImage(const std::string& path, int width, int height);
// An RGBA PNG: the left half opaque (r, g, b), the right half transparent.
void WriteHalfTransparentPng(const std::string& path, int width, int height, int r, int g, int b);
// Re-saves the image at `in` as a JPEG at `out` (quality 100) whose EXIF
// carries `orientation`; the pixels stay as they are stored.
void WriteWithOrientation(const std::string& in, const std::string& out, int orientation);
// Re-saves the image at `in` as an AVIF picture (AV1 in a HEIF file) at
// `out`, as a phone might keep it.
void WriteAvifCopy(const std::string& in, const std::string& out);
// The EXIF orientation the file carries as libvips reads it; 0 when none.
int ReadOrientation(const std::string& path);

// A decoded image: 8-bit RGB, row by row.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;

  // Channel c (0 red, 1 green, 2 blue) at (x, y).
  int at(int x, int y, int c) const { return rgb[(static_cast<size_t>(y) * width + x) * 3 + c]; }
};
// Decodes any image libvips reads, as stored; width 0 when it cannot.
Pixels ReadPixels(const std::string& path);
// Decodes as ReadPixels does, then turns the picture as its EXIF orientation
// says (libvips' own autorot).
Pixels ReadUprightPixels(const std::string& path);
// Whether pixel (x, y) is within `tolerance` of (r, g, b) on every channel.
bool PixelNear(const Pixels& image, int x, int y, int r, int g, int b, int tolerance = 12);

}  // namespace album::test

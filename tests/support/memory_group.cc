#include "tests/support/memory_group.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/platform/proc_files.h"
#include "tests/support/test_support.h"

namespace album::test {
namespace {

// The words of `text` between blanks and line ends.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool Holds(const std::vector<std::string>& words, const std::string& word) {
  for (const std::string& each : words) {
    if (each == word) return true;
  }
  return false;
}

// A mounted cgroup hierarchy: the group at its root, and where it is.
struct Mount {
  std::string root;
  std::string point;
};

// Where the hierarchy is mounted: cgroup v2, or the v1 one of the memory
// controller.
std::optional<Mount> FindMount(bool unified) {
  std::istringstream lines(ReadFile("/proc/self/mountinfo"));
  for (std::string line; std::getline(lines, line);) {
    // ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [TAGS...] - TYPE SOURCE SUPER-OPTIONS
    const std::vector<std::string> fields = Words(line);
    std::size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (dash + 3 >= fields.size()) continue;
    const std::string& type = fields[dash + 1];
    const bool found =
        unified ? type == "cgroup2" : type == "cgroup" && InCommaList(fields[dash + 3], "memory");
    if (found) return Mount{fields[3], fields[4]};
  }
  return std::nullopt;
}

// This process's group in the hierarchy: cgroup v2, or the v1 one of the
// memory controller.
std::optional<std::string> OwnGroup(bool unified) {
  for (const ControlGroupEntry& group : OwnControlGroups()) {
    if (unified ? group.InUnifiedHierarchy() : group.HasController("memory")) return group.path;
  }
  return std::nullopt;
}

// The folders a new group may go under: this process's own group, then the
// root of the hierarchy.
std::vector<std::string> Places(bool unified, const Mount& mount) {
  std::vector<std::string> places;
  const std::optional<std::string> own = OwnGroup(unified);
  if (own && own->starts_with(mount.root)) {
    const std::string below = own->substr(mount.root == "/" ? 0 : mount.root.size());
    if (below != "/" && !below.empty()) places.push_back(mount.point + below);
  }
  places.push_back(mount.point);
  return places;
}

// Writes `text` into a control file; 0, or the errno of the refusal.
int WriteControl(const std::string& path, const std::string& text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const int error = written ? 0 : errno;
  close(fd);
  return error;
}

// A fresh name for a group of this process.
std::string FreshName() {
  static std::atomic<int> made{0};
  return "album-test-" + std::to_string(getpid()) + "-" + std::to_string(made++);
}

bool Exists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

// Sets the limit of a new group: 0, or the errno of the refusal.
int SetLimit(const std::string& group, bool unified, long bytes) {
  const std::string limit = std::to_string(bytes);
  if (unified) {
    const int error = WriteControl(group + "/memory.max", limit);
    // v2 counts swap apart: none, where the kernel accounts it.
    if (error != 0 || !Exists(group + "/memory.swap.max")) return error;
    return WriteControl(group + "/memory.swap.max", "0");
  }
  const int error = WriteControl(group + "/memory.limit_in_bytes", limit);
  // v1 counts memory and swap together, where the kernel accounts swap.
  if (error != 0 || !Exists(group + "/memory.memsw.limit_in_bytes")) return error;
  return WriteControl(group + "/memory.memsw.limit_in_bytes", limit);
}

}  // namespace

MemoryGroup::MemoryGroup(long bytes) {
  std::string refusals;
  for (const bool unified : {true, false}) {
    const std::string version = unified ? "cgroup v2" : "cgroup v1";
    const std::optional<Mount> mount = FindMount(unified);
    if (!mount) {
      refusals += "; " + version + ": no hierarchy with a memory controller mounted";
      continue;
    }
    for (const std::string& place : Places(unified, *mount)) {
      const std::string refused = Make(unified, place, bytes);
      if (refused.empty()) return;
      refusals += "; " + version + ": " + refused;
    }
  }
  unavailable_ = "no memory group of its own (" + refusals.substr(2) + ")";
}

std::string MemoryGroup::Make(bool unified, const std::string& place, long bytes) {
  if (unified && !Holds(Words(ReadFile(place + "/cgroup.subtree_control")), "memory")) {
    return place + " gives its groups no memory controller";
  }
  const std::string group = place + "/" + FreshName();
  if (mkdir(group.c_str(), 0755) != 0) return Refused("cannot make " + group, errno);
  int error = SetLimit(group, unified, bytes);
  const int processes =
      error == 0 ? open((group + "/cgroup.procs").c_str(), O_WRONLY | O_CLOEXEC) : -1;
  if (processes < 0) {
    if (error == 0) error = errno;
    rmdir(group.c_str());
    return Refused("cannot set up " + group, error);
  }
  unified_ = unified;
  path_ = group;
  processes_ = processes;
  return {};
}

MemoryGroup::~MemoryGroup() {
  if (processes_ < 0) return;
  close(processes_);
  // A group is removed once its last process has gone, which the kernel may
  // note a moment after the parent has reaped it.
  for (int attempt = 0; attempt < 100 && rmdir(path_.c_str()) != 0 && errno == EBUSY; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool MemoryGroup::Join() const {
  // "0": the process that writes.
  return processes_ >= 0 && write(processes_, "0", 1) == 1;
}

std::string MemoryGroup::FileOf(File file) const {
  switch (file) {
    case File::kOomEvents:
      return path_ + (unified_ ? "/memory.events" : "/memory.oom_control");
    case File::kPeak:
      return path_ + (unified_ ? "/memory.peak" : "/memory.max_usage_in_bytes");
  }
  return {};
}

namespace {

// A figure the kernel keeps, or an exception that shows the file: a figure
// read as 0 would pass a test it should fail.
long Figure(const std::string& file, const std::string& text, std::optional<long long> figure,
            const std::string& what) {
  if (!figure) {
    throw std::runtime_error("no " + what + " in " + file + ", which reads \"" + text + "\"");
  }
  return static_cast<long>(*figure);
}

}  // namespace

long MemoryGroup::OomKills() const {
  // "oom_kill <count>" on a line of its own.
  const std::string file = FileOf(File::kOomEvents);
  const std::string text = ReadFile(file);
  return Figure(file, text, LeadingNumber(Field(text, "oom_kill", ' ')), "oom_kill count");
}

long MemoryGroup::PeakBytes() const {
  const std::string file = FileOf(File::kPeak);
  const std::string text = ReadFile(file);
  return Figure(file, text, LeadingNumber(text), "peak");
}

}  // namespace album::test

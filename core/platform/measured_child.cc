#include "core/platform/measured_child.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/platform/files.h"
#include "core/platform/proc_files.h"

namespace album {
namespace {

// Reads a byte of every page of every readable mapping of a file, so that
// the page is in this process's memory from now on.
void PageInMappedFiles() {
  std::ifstream maps("/proc/self/maps");
  const long page = sysconf(_SC_PAGESIZE);
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields(line);
    std::string range;
    std::string permissions;
    std::string offset;
    std::string device;
    std::string inode;
    std::string path;
    fields >> range >> permissions >> offset >> device >> inode >> path;
    // Anonymous memory, the kernel's own pages and devices stay as they are.
    if (inode == "0" || path.empty() || path.starts_with("/dev/") || permissions[0] != 'r') {
      continue;
    }
    const std::size_t dash = range.find('-');
    const auto start = std::stoull(range.substr(0, dash), nullptr, 16);
    const auto end = std::stoull(range.substr(dash + 1), nullptr, 16);
    for (auto address = start; address < end; address += static_cast<std::uint64_t>(page)) {
      static_cast<void>(*reinterpret_cast<const volatile char*>(address));
    }
  }
}

Footprint Held() {
  return {StatusBytes({"VmSize"}).value_or(0), StatusBytes({"VmRSS"}).value_or(0)};
}

// Whether a thread beside the calling one runs in this process: a child
// forked now would wait for ever on what that thread held (the image
// library's idle workers among them).
bool RunsOtherThreads() {
  std::string status;
  if (!ReadWholeFile("/proc/self/status", status)) return true;
  return LeadingNumber(Field(status, "Threads", ':')) != 1;
}

// An address-space limit no measured work comes near.
constexpr rlim_t kFarLimit = rlim_t{1} << 40;

// Everything written to `fd` until its writer closes it.
std::string ReadToEnd(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

PeakWatch::PeakWatch() {
  PageInMappedFiles();
  start_ = Held();
  // Resets the peak of resident memory to what is resident now.
  std::ofstream("/proc/self/clear_refs") << "5";
}

Footprint PeakWatch::Taken() const {
  const Footprint peak{StatusBytes({"VmPeak"}).value_or(0), StatusBytes({"VmHWM"}).value_or(0)};
  return peak - start_;
}

std::optional<std::vector<long long>> ValuesFromLimitedChild(
    const std::function<std::vector<long long>()>& work) {
  if (RunsOtherThreads()) {
    throw std::logic_error("work is measured only from a process of one thread");
  }
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    const rlimit limit{kFarLimit, kFarLimit};
    int code = 1;
    try {
      if (setrlimit(RLIMIT_AS, &limit) == 0) {
        const std::vector<long long> values = work();
        const std::string_view bytes(reinterpret_cast<const char*>(values.data()),
                                     values.size() * sizeof(long long));
        if (WriteAll(pipeFds[1], bytes) == WriteStatus::kWritten) code = 0;
      }
    } catch (...) {
    }
    // No exit handlers: they belong to the parent.
    _exit(code);
  }
  close(pipeFds[1]);
  const std::string bytes = pid > 0 ? ReadToEnd(pipeFds[0]) : std::string();
  close(pipeFds[0]);
  if (pid < 0) return std::nullopt;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || bytes.size() % sizeof(long long) != 0) {
    return std::nullopt;
  }
  std::vector<long long> values(bytes.size() / sizeof(long long));
  std::memcpy(values.data(), bytes.data(), bytes.size());
  return values;
}

}  // namespace album

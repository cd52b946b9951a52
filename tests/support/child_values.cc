/*
 * Runs a computation in a forked child and carries its numbers back through a pipe as raw long
 * long bytes, a form both sides share because they are the same program. The parent reads to end
 * of file, then reaps the child, and the exit status decides whether the bytes count as a result.
 * Separately, an object can hold the process to a soft descriptor limit and put the earlier one
 * back when it goes.
 */
#include "tests/support/child_values.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace album::test {
namespace {

// Both ends of a pipe, closed when it goes.
class Pipe {
 public:
  Pipe() {
    if (pipe(ends_) != 0) throw std::runtime_error("pipe failed");
  }
  ~Pipe() {
    CloseReadEnd();
    CloseWriteEnd();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  int read_end() const { return ends_[0]; }
  int write_end() const { return ends_[1]; }
  void CloseReadEnd() { Close(ends_[0]); }
  void CloseWriteEnd() { Close(ends_[1]); }

 private:
  // The -1 makes closing an end twice harmless: a second close could otherwise hit a descriptor
  // that had since been given the same number.
  static void Close(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }

  int ends_[2] = {-1, -1};
};

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // write may take just part of the data, so the loop moves on by what was taken; with no data
    // at all it is skipped and counts as success.
    const ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

std::vector<char> ReadAll(int fd) {
  std::vector<char> bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return bytes;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
}

[[noreturn]] void ComputeAndExit(const std::function<std::vector<long long>()>& compute, int out) {
  // Stays 1 when `compute` throws or the write fails, which the parent turns into its own
  // exception.
  int code = 1;
  try {
    const std::vector<long long> values = compute();
    if (WriteAll(out, values.data(), values.size() * sizeof(long long))) code = 0;
  } catch (...) {
  }
  // No exit handlers: they belong to the parent.
  _exit(code);
}

}  // namespace

std::vector<long long> ValuesFromChild(const std::function<std::vector<long long>()>& compute) {
  Pipe pipe;
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    pipe.CloseReadEnd();
    ComputeAndExit(compute, pipe.write_end());
  }
  // read reports end of file once no process holds a write end, so with the parent's copy still
  // open ReadAll would wait forever.
  pipe.CloseWriteEnd();
  // Reading comes before waitpid because a child with more values than the pipe can hold blocks in
  // write until they are drained.
  const std::vector<char> bytes = ReadAll(pipe.read_end());
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the child did not hand back its values");
  }
  std::vector<long long> values(bytes.size() / sizeof(long long));
  std::memcpy(values.data(), bytes.data(), values.size() * sizeof(long long));
  return values;
}

namespace {

// Sets the soft limit of open descriptors; the one it replaced.
long long SetDescriptorLimit(long long most) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) throw std::runtime_error("getrlimit failed");
  const auto before = static_cast<long long>(limit.rlim_cur);
  limit.rlim_cur = static_cast<rlim_t>(most);
  if (setrlimit(RLIMIT_NOFILE, &limit) != 0) throw std::runtime_error("setrlimit failed");
  return before;
}

}  // namespace

DescriptorLimit::DescriptorLimit(long long most) : before_(SetDescriptorLimit(most)) {}

DescriptorLimit::~DescriptorLimit() {
  // Raising it back to where it was never needs a privilege.
  (void)SetDescriptorLimit(before_);
}

}  // namespace album::test

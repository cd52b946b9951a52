#include "core/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "core/shared_strings.h"

namespace album {
namespace {

// An open file descriptor, closed when the owner goes.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) (void)close(fd_);
  }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

  // Closes now, reporting whether everything written reached the file.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Creates a file beside `path` that no one else has, so nothing can be
// overwritten by accident; the mode follows the umask like any new file.
UniqueFd CreateTemporaryBeside(const std::string& path, std::string& name) {
  static unsigned counter = 0;
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    name = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    UniqueFd fd(open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd || errno != EEXIST) return fd;
  }
  return UniqueFd(-1);
}

}  // namespace

std::string ParentFolder(std::string_view path) {
  const size_t last = path.rfind(kPathSeparator);
  if (last == std::string_view::npos) return ".";
  return std::string(path.substr(0, last));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string joined;
  joined.reserve(folder.size() + kPathSeparator.size() + name.size());
  joined.append(folder).append(kPathSeparator).append(name);
  return joined;
}

void CreateFolder(const std::string& path) {
  // An existing folder is the normal case; any other failure shows later as
  // files that cannot be written.
  (void)mkdir(path.c_str(), 0755);
}

void DeleteFile(const std::string& path) {
  // A path may name a device, a FIFO or a socket: those are not ours to
  // remove. A link goes, and never the file it points to.
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return;
  if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)) (void)unlink(path.c_str());
}

bool ReadWholeFile(const std::string& path, std::string& content) {
  // Non-blocking so that a FIFO cannot hold the open; only regular files are
  // read, so a device cannot feed the reader forever.
  const UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (!fd || fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(fd.get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
  content = std::move(bytes);
  return true;
}

bool CanReplaceFile(const std::string& path) {
  if (path.empty()) return false;
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode) || access(path.c_str(), W_OK) != 0) return false;
  } else if (errno != ENOENT) {
    return false;
  }
  const std::string folder = ParentFolder(path);
  const std::string existingFolder = folder.empty() ? std::string(kPathSeparator) : folder;
  return stat(existingFolder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         access(existingFolder.c_str(), W_OK | X_OK) == 0;
}

bool ReplaceFile(const std::string& path, std::string_view content) {
  std::string temporary;
  UniqueFd fd = CreateTemporaryBeside(path, temporary);
  if (!fd) return false;
  const bool written = WriteAll(fd.get(), content);
  if (fd.Close() && written && rename(temporary.c_str(), path.c_str()) == 0) return true;
  (void)unlink(temporary.c_str());
  return false;
}

}  // namespace album

#include "core/platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/ascii.h"
#include "core/platform/unique_fd.h"

namespace album {
namespace {

WriteStatus WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return StatusOfSystemError(errno);
    }
    content.remove_prefix(static_cast<size_t>(written));
  }
  return WriteStatus::kWritten;
}

// A file is replaced through a temporary file beside it, named
// <target>.tmp<PID>-<N>: the process that made it and that process's count
// of them, in decimal as std::to_string writes them. TemporaryFileOwner
// reads back exactly these names and no other.
constexpr std::string_view kTemporaryMark = ".tmp";
constexpr char kTemporaryCountMark = '-';

std::string TemporaryName(const std::string& path, pid_t owner, unsigned count) {
  return path + std::string(kTemporaryMark) + std::to_string(owner) + kTemporaryCountMark +
         std::to_string(count);
}

// The number at the end of `text` as std::to_string writes it (digits, no
// leading zero) and no larger than `limit`; `text` then loses it.
std::optional<unsigned long long> TakeTrailingNumber(std::string_view& text,
                                                     unsigned long long limit) {
  size_t digits = 0;
  while (digits < text.size() && IsAsciiDigit(text[text.size() - 1 - digits])) ++digits;
  const std::string_view number = text.substr(text.size() - digits);
  if (number.empty() || (number.size() > 1 && number.front() == '0')) return std::nullopt;
  unsigned long long value = 0;
  const std::errc error = std::from_chars(number.data(), number.data() + number.size(), value).ec;
  if (error != std::errc() || value > limit) return std::nullopt;
  text.remove_suffix(digits);
  return value;
}

// The process that made the temporary file `name`, a plain file name; none
// when the name is not exactly one that TemporaryName makes.
std::optional<pid_t> TemporaryFileOwner(std::string_view name) {
  std::string_view rest = name;
  const auto count = TakeTrailingNumber(rest, std::numeric_limits<unsigned>::max());
  if (!count || !rest.ends_with(kTemporaryCountMark)) return std::nullopt;
  rest.remove_suffix(1);
  const auto owner = TakeTrailingNumber(rest, std::numeric_limits<pid_t>::max());
  if (!owner || *owner == 0 || !rest.ends_with(kTemporaryMark)) return std::nullopt;
  rest.remove_suffix(kTemporaryMark.size());
  if (rest.empty()) return std::nullopt;
  return static_cast<pid_t>(*owner);
}

// Only a positive id may be passed: kill() reads 0 and negative ids as
// process groups.
bool ProcessHasEnded(pid_t process) {
  return kill(process, 0) != 0 && errno == ESRCH;
}

// Creates a file beside `path` that no one else has, so nothing can be
// overwritten by accident; the mode follows the umask like any new file.
UniqueFd CreateTemporaryBeside(const std::string& path, std::string& name) {
  // Photos are written from several threads at once.
  static std::atomic<unsigned> counter = 0;
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    name = TemporaryName(path, getpid(), counter++);
    UniqueFd fd(open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd || errno != EEXIST) return fd;
  }
  return UniqueFd(-1);
}

struct CloseListing {
  void operator()(DIR* listing) const { (void)closedir(listing); }
};

// The path to open for `folder`: the empty root is "/".
std::string FolderToOpen(const std::string& folder) {
  return folder.empty() ? std::string(kPathSeparator) : folder;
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

WriteStatus CreateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0755) == 0) return WriteStatus::kWritten;
  const int error = errno;
  // An existing folder is the normal case, reached through a link too.
  struct stat status {};
  if (error == EEXIST && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    return WriteStatus::kWritten;
  }
  return error == EEXIST ? WriteStatus::kRefused : StatusOfSystemError(error);
}

bool HoldsOtherThanFile(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return errno != ENOENT;
  return !S_ISREG(status.st_mode);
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
  const std::string folder = FolderToOpen(ParentFolder(path));
  return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         access(folder.c_str(), W_OK | X_OK) == 0;
}

WriteStatus ReplaceFile(const std::string& path, std::string_view content) {
  return ReplaceFileWith(path, [content](int fd) { return WriteAll(fd, content); });
}

WriteStatus ReplaceFileWith(const std::string& path,
                            const std::function<WriteStatus(int fd)>& write) {
  std::string temporary;
  UniqueFd fd = CreateTemporaryBeside(path, temporary);
  if (!fd) return StatusOfSystemError(errno);
  // Gone unless renamed, however the writing ends.
  struct Unlinked {
    const std::string& name;
    bool kept = false;
    ~Unlinked() {
      if (!kept) (void)unlink(name.c_str());
    }
  } unlinked{temporary};
  const WriteStatus written = write(fd.get());
  if (written != WriteStatus::kWritten) return written;
  // Space may run out only when the last bytes reach the disk.
  if (!fd.Close() || rename(temporary.c_str(), path.c_str()) != 0) {
    return StatusOfSystemError(errno);
  }
  unlinked.kept = true;
  return WriteStatus::kWritten;
}

void RemoveStaleTemporaryFiles(const std::string& folder) {
  const std::unique_ptr<DIR, CloseListing> listing(opendir(FolderToOpen(folder).c_str()));
  if (!listing) return;
  const pid_t self = getpid();
  std::vector<std::string> stale;
  while (const dirent* entry = readdir(listing.get())) {
    const std::optional<pid_t> owner = TemporaryFileOwner(entry->d_name);
    if (owner && *owner != self && ProcessHasEnded(*owner)) stale.emplace_back(entry->d_name);
  }
  const int folderFd = dirfd(listing.get());
  for (const std::string& name : stale) {
    // Only a plain file can be ours: a folder or link of that name stays.
    struct stat status {};
    if (fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode)) {
      (void)unlinkat(folderFd, name.c_str(), 0);
    }
  }
}

}  // namespace album

#include "core/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/ascii.h"
#include "core/platform/disk_changes.h"
#include "core/platform/file_identity.h"
#include "core/platform/file_locks.h"
#include "core/platform/folder_listing.h"
#include "core/platform/unique_fd.h"

namespace album {
namespace {

// A file is replaced through a temporary file beside it, named
// <target>.tmp<PID>-<N>: the process that made it and that process's count
// of them, in decimal as std::to_string writes them. TemporaryFileTarget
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

// The file that the temporary file `name` (a plain file name) stands in
// for; none when the name is not exactly one that TemporaryName makes.
std::optional<std::string_view> TemporaryFileTarget(std::string_view name) {
  std::string_view rest = name;
  const auto count = TakeTrailingNumber(rest, std::numeric_limits<unsigned>::max());
  if (!count || !rest.ends_with(kTemporaryCountMark)) return std::nullopt;
  rest.remove_suffix(1);
  const auto owner = TakeTrailingNumber(rest, std::numeric_limits<pid_t>::max());
  if (!owner || *owner == 0 || !rest.ends_with(kTemporaryMark)) return std::nullopt;
  rest.remove_suffix(kTemporaryMark.size());
  if (rest.empty()) return std::nullopt;
  return rest;
}

// Whether `name` in `folderFd` still names the open file `fd`: a cleaner
// may have taken it away before the lock was had.
bool StillNamed(int folderFd, const std::string& name, int fd) {
  struct stat open {};
  struct stat named {};
  return fstat(fd, &open) == 0 && open.st_nlink > 0 &&
         fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         IdentityOf(open) == IdentityOf(named);
}

// Creates a file beside `file` (named from the same folder) that no one
// else has, so nothing can be overwritten by accident, and locks it until it
// is closed: a cleaner removes only what it can lock. The mode follows the
// umask like any new file.
UniqueFd CreateTemporaryBeside(const FileAt& file, std::string& name) {
  // Photos are written from several threads at once.
  static std::atomic<unsigned> counter = 0;
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    name = TemporaryName(file.name(), getpid(), counter++);
    UniqueFd fd(openat(file.folder(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd) {
      if (errno == EEXIST) continue;
      return fd;
    }
    // Where locks are refused, no cleaner can remove the file either.
    if (!LockExclusively(fd.get()) || StillNamed(file.folder(), name, fd.get())) return fd;
    // A cleaner took it between its creation and the lock: make another.
  }
  return UniqueFd(-1);
}

// Removes the regular file `name` of `folderFd` if its lock can be had now:
// no writer holds it. Only a plain file can be ours: a folder, a link or a
// device of that name stays, and nothing is opened that is not plain; nor
// is a file of `kept`.
void RemoveUnheldFile(int folderFd, const std::string& name, const std::set<FileIdentity>& kept) {
  struct stat seen {};
  if (fstatat(folderFd, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode) ||
      kept.contains(IdentityOf(seen))) {
    return;
  }
  const UniqueFd fd(
      openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat opened {};
  if (!fd || fstat(fd.get(), &opened) != 0 || IdentityOf(seen) != IdentityOf(opened)) return;
  // Once locked, the file is still the one named: a writer renames its file
  // away or makes a new one, never one under this name.
  if (TryLockExclusively(fd.get()) && StillNamed(folderFd, name, fd.get())) {
    (void)unlinkat(folderFd, name.c_str(), 0);
  }
}

}  // namespace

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

std::string ParentFolder(std::string_view path) {
  const size_t last = path.rfind(kPathSeparator);
  if (last == std::string_view::npos) return ".";
  return std::string(path.substr(0, last));
}

std::string FolderToOpen(const std::string& folder) {
  return folder.empty() ? std::string(kPathSeparator) : folder;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string joined;
  joined.reserve(folder.size() + kPathSeparator.size() + name.size());
  joined.append(folder).append(kPathSeparator).append(name);
  return joined;
}

WriteStatus CreateFolder(const FileAt& folder) {
  int error = 0;
  {
    // Nothing is made once the run is being undone.
    const DiskChange change;
    if (mkdirat(folder.folder(), folder.c_name(), 0755) == 0) return WriteStatus::kWritten;
    error = errno;
  }
  // An existing folder is the normal case, reached through a link too.
  struct stat status {};
  if (error == EEXIST && fstatat(folder.folder(), folder.c_name(), &status, 0) == 0 &&
      S_ISDIR(status.st_mode)) {
    return WriteStatus::kWritten;
  }
  return error == EEXIST ? WriteStatus::kRefused : StatusOfSystemError(error);
}

bool HoldsOtherThanFile(const FileAt& file) {
  struct stat status {};
  if (fstatat(file.folder(), file.c_name(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno != ENOENT;
  }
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

bool CanReplaceFile(const FileAt& file) {
  if (file.name().empty()) return false;
  struct stat status {};
  if (fstatat(file.folder(), file.c_name(), &status, 0) == 0) {
    if (S_ISDIR(status.st_mode) || faccessat(file.folder(), file.c_name(), W_OK, 0) != 0) {
      return false;
    }
  } else if (errno != ENOENT) {
    return false;
  }
  const FileAt folder = file.Above();
  return fstatat(folder.folder(), folder.c_name(), &status, 0) == 0 && S_ISDIR(status.st_mode) &&
         faccessat(folder.folder(), folder.c_name(), W_OK | X_OK, 0) == 0;
}

WriteStatus ReplaceFile(const FileAt& file, std::string_view content) {
  return ReplaceFileWith(file, [content](int fd) { return WriteAll(fd, content); });
}

WriteStatus ReplaceFileWith(const FileAt& file, const std::function<WriteStatus(int fd)>& write,
                            FileAt* replaced) {
  std::string temporary;
  int error = 0;
  UniqueFd fd = [&] {
    // Made and recorded at once: a run ended by a signal removes it.
    DiskChange change;
    UniqueFd made = CreateTemporaryBeside(file, temporary);
    if (!made) {
      error = errno;
      return made;
    }
    try {
      change.Made(file.FromSameFolder(temporary));
    } catch (const std::bad_alloc&) {
      (void)unlinkat(file.folder(), temporary.c_str(), 0);
      error = ENOMEM;
      return UniqueFd(-1);
    }
    return made;
  }();
  if (!fd) return StatusOfSystemError(error);
  // Gone unless renamed, however the writing ends.
  struct Unlinked {
    FileAt temporary;
    bool renamed = false;
    ~Unlinked() {
      if (renamed) return;
      DiskChange change;
      (void)unlinkat(temporary.folder(), temporary.c_name(), 0);
      change.Gone(temporary);
    }
  } unlinked{file.FromSameFolder(temporary)};
  // The lock lasts while any descriptor of the open file does: this one
  // keeps it past the close below, until the file is renamed or gone. Like
  // every descriptor of ours, it is closed on exec.
  const UniqueFd lockKept(fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
  if (!lockKept) return StatusOfSystemError(errno);
  const WriteStatus written = write(fd.get());
  if (written != WriteStatus::kWritten) return written;
  // Space may run out only when the last bytes reach the disk.
  if (!fd.Close()) return StatusOfSystemError(errno);
  {
    DiskChange change;
    if (renameat(file.folder(), temporary.c_str(), file.folder(), file.c_name()) != 0) {
      return StatusOfSystemError(errno);
    }
    change.Gone(unlinked.temporary);
    unlinked.renamed = true;
  }
  if (replaced != nullptr) *replaced = file.PinnedTo(lockKept.get());
  return WriteStatus::kWritten;
}

void RemoveStaleTemporaryFiles(const FileAt& folder, const PathSet& targets,
                               const std::set<FileIdentity>& kept) {
  const FolderListing listing = OpenListing(folder.FromSameFolder(FolderToOpen(folder.name())));
  if (!listing) return;
  std::vector<std::string> stale;
  while (const dirent* entry = readdir(listing.get())) {
    const std::optional<std::string_view> target = TemporaryFileTarget(entry->d_name);
    if (target && targets.contains(folder.Below(*target).name())) stale.emplace_back(entry->d_name);
  }
  const int folderFd = dirfd(listing.get());
  for (const std::string& name : stale) RemoveUnheldFile(folderFd, name, kept);
}

}  // namespace album

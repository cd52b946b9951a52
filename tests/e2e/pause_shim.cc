// Preloaded (LD_PRELOAD) into a program that a test runs, to stop it at one
// moment of its work: before the first call of ALBUM_PAUSE_CALL ("open",
// "openat", "write", "renameat", "unlink" or "mkdirat") whose path (for
// write, that of the file written) holds ALBUM_PAUSE_PATH (ends with it,
// with ALBUM_PAUSE_AT_END set). There it writes
// one byte to the descriptor ALBUM_PAUSE_NOTIFY and waits for one on
// ALBUM_PAUSE_RESUME, then makes the call. Only the first such call stops.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct PausePoint {
  const char* call = nullptr;
  const char* path_part = nullptr;
  bool at_end = false;
  int notify = -1;
  int resume = -1;
};

int DescriptorIn(const char* variable) {
  const char* value = std::getenv(variable);
  return value == nullptr ? -1 : std::atoi(value);
}

const PausePoint& Point() {
  static const PausePoint point = [] {
    PausePoint read;
    read.call = std::getenv("ALBUM_PAUSE_CALL");
    read.path_part = std::getenv("ALBUM_PAUSE_PATH");
    read.at_end = std::getenv("ALBUM_PAUSE_AT_END") != nullptr;
    read.notify = DescriptorIn("ALBUM_PAUSE_NOTIFY");
    read.resume = DescriptorIn("ALBUM_PAUSE_RESUME");
    return read;
  }();
  return point;
}

std::atomic<bool> fired = false;

bool Awaits(const char* call) {
  const PausePoint& point = Point();
  return !fired.load() && point.call != nullptr && point.path_part != nullptr &&
         std::strcmp(point.call, call) == 0;
}

bool PathMatches(const char* path) {
  const PausePoint& point = Point();
  if (!point.at_end) return std::strstr(path, point.path_part) != nullptr;
  const std::size_t length = std::strlen(path);
  const std::size_t part = std::strlen(point.path_part);
  return length >= part && std::strcmp(path + length - part, point.path_part) == 0;
}

// Stops here if this is the moment: the call is `call` on `path`.
void PauseIfAt(const char* call, const char* path) {
  if (path == nullptr || !Awaits(call) || !PathMatches(path) || fired.exchange(true)) return;
  const int saved = errno;
  const char paused = 'p';
  (void)syscall(SYS_write, Point().notify, &paused, 1);
  char resumed = 0;
  while (syscall(SYS_read, Point().resume, &resumed, 1) < 0 && errno == EINTR) {
  }
  errno = saved;
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

mode_t ModeOf(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

using OpenFunction = int (*)(const char*, int, ...);
using OpenAtFunction = int (*)(int, const char*, int, ...);

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  PauseIfAt("open", path);
  static const auto next = Next<OpenFunction>("open");
  return next(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  PauseIfAt("openat", path);
  static const auto next = Next<OpenAtFunction>("openat");
  return next(folder, path, flags, mode);
}

ssize_t write(int fd, const void* bytes, size_t count) {
  if (Awaits("write")) {
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, target, sizeof target - 1);
    if (length > 0) {
      target[length] = '\0';
      PauseIfAt("write", target);
    }
  }
  static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  return next(fd, bytes, count);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
  PauseIfAt("renameat", from);
  static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
  return next(fromFolder, from, toFolder, to);
}

int unlink(const char* path) noexcept {
  PauseIfAt("unlink", path);
  static const auto next = Next<int (*)(const char*)>("unlink");
  return next(path);
}

int mkdirat(int folder, const char* path, mode_t mode) noexcept {
  PauseIfAt("mkdirat", path);
  static const auto next = Next<int (*)(int, const char*, mode_t)>("mkdirat");
  return next(folder, path, mode);
}

}  // extern "C"

#include "core/platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace album {
namespace {

// A descriptor that takes writes and shows them nowhere: /dev/null, or,
// where that cannot be opened (a chroot without /dev), the root folder, on
// which every write fails.
int OpenSink() {
  const int sink = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (sink >= 0) return sink;
  return open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// A sanitizer build keeps its findings on the original standard error, so a
// test run still shows why a program aborted.
void KeepSanitizerReports() {
#if defined(__SANITIZE_ADDRESS__)
  const int original = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (original >= 0) {
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(original)));
  }
#endif
}

}  // namespace

void SilenceStandardStreams() {
  KeepSanitizerReports();
  const int sink = OpenSink();
  // Neither opens only when the descriptor table is full, so 1 and 2 are
  // open: they stay as they are. Closing them instead would hand their
  // numbers to the next file opened, and output would land in it.
  if (sink < 0) return;
  (void)dup2(sink, STDOUT_FILENO);
  (void)dup2(sink, STDERR_FILENO);
  // A standard descriptor that was closed at start got the sink itself: it
  // stays, so that no later file takes its number.
  if (sink > STDERR_FILENO) (void)close(sink);
}

}  // namespace album

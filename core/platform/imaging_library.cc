#include "core/platform/imaging_library.h"

#include <glib.h>
#include <vips/vips.h>
// After vips.h, which it needs.
#include <vips/vector.h>

#include <mutex>

#include "core/platform/allocator.h"
#include "core/platform/hevc_decoder.h"
#include "core/platform/process_limits.h"

namespace album {
namespace {

// The programs print nothing, not even a library's note about a damaged
// image, so every message of GLib and of the libraries logging through it
// is dropped.
void DiscardMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

GLogWriterOutput DiscardStructuredMessage(GLogLevelFlags, const GLogField*, gsize, gpointer) {
  return G_LOG_WRITER_HANDLED;
}

void SilenceMessages() {
  g_log_set_default_handler(DiscardMessage, nullptr);
  g_log_set_handler(
      "VIPS",
      static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
      DiscardMessage, nullptr);
  g_log_set_writer_func(DiscardStructuredMessage, nullptr, nullptr);
}

}  // namespace

namespace {

Footprint holding_when_started;

// To whole MiB: the pages a process touches on the same road vary by a few
// from run to run.
Footprint RoundedUp(const Footprint& bytes) {
  const auto up = [](std::int64_t value) { return (value + kMiB - 1) / kMiB * kMiB; };
  return {up(bytes.address_space), up(bytes.memory)};
}

}  // namespace

void StartImagingLibrary() {
  static std::once_flag started;
  std::call_once(started, [] {
    SetUpAllocator();
    FitThreadStacksToAddressSpace();
    SilenceMessages();
    UseZeroedHevcDecoder();
    if (VIPS_INIT("album") != 0) return;
    // A run renders each file once; a cache of finished operations would
    // only hold memory and open files.
    vips_cache_set_max(0);
    // Photos render side by side on threads of our own, each on one
    // library thread, so those never multiply past the processors; and a
    // file's bytes then never hang on how many processors there are.
    vips_concurrency_set(1);
    // The library's run-time generated vector code frees its code memory
    // without a lock, so renders side by side corrupt each other's code and
    // crash. The plain loops are no slower here: with no cache, every
    // operation would generate its code afresh.
    vips_vector_set_enabled(FALSE);
    holding_when_started = RoundedUp(Footprint{MappedAddressSpace(), OwnMemoryBytes()});
  });
}

Footprint HoldingWhenImagingStarted() {
  StartImagingLibrary();
  return holding_when_started;
}

void EndImagingOnThisThread() {
  vips_thread_shutdown();
}

}  // namespace album

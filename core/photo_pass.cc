#include "core/photo_pass.h"

#include <algorithm>
#include <chrono>

#include "core/parallel_pass.h"
#include "core/platform/allocator.h"
#include "core/platform/files.h"
#include "core/platform/imaging.h"
#include "core/platform/imaging_library.h"
#include "core/platform/process_limits.h"
#include "core/platform/processors.h"
#include "core/render_room.h"
#include "core/render_waits.h"
#include "core/shared_strings.h"

namespace album {
namespace {

// The photos that must render alone, in their turn.
std::vector<bool> PhotosRenderedAlone(const AlbumBuilder& builder, const AlbumPaths& paths,
                                      int count, const PhotoPass& pass) {
  WrittenFiles written;
  written.Add(paths.Folder(kImagesFolder), WrittenFiles::Names::kNumbered);
  written.Add(paths.Folder(kThumbsFolder), WrittenFiles::Names::kNumbered);
  for (const PageFolder& pages : pass.page_folders) written.Add(pages.folder, pages.names);
  const bool readsMainImage =
      pass.thumbnails && pass.thumbnail_source == ThumbnailSource::kMainImage;
  std::vector<bool> alone(count);
  // A thumbnail scaled from the main image reads images/i.jpg, which only
  // photo i writes, unless a link stands there and leads elsewhere.
  for (int i = 0; i < count; ++i) {
    alone[i] = written.MayRead(builder.photos[i].path) ||
               (readsMainImage && HoldsOtherThanFile(paths.NumberedImage(kImagesFolder, i)));
  }
  return alone;
}

// Threads the calling thread may still need while photos render (the
// library keeps a few idle ones, the ledger of runs that share a memory
// limit beats on one), and descriptors for the pages it writes.
constexpr int kThreadsKeptBack = 3;
constexpr int kDescriptorsKeptBack = 2;

// What the calling thread may still take while photos render: the pages it
// writes, the result document, and the address space that the libraries'
// own mappings take as the run goes on.
constexpr Footprint kKeptBack{.address_space = 32 * kMiB, .memory = 8 * kMiB};
// What an idle worker keeps of the memory it rendered with: what its stack
// and the library's caches for its threads touched.
constexpr std::int64_t kWorkerMemory = 4 * kMiB;
// The memory a control group leaves moves by a few pages from one run to
// the next (the kernel's own, the page cache it counts): read in whole
// steps, a photo near the edge is made or not alike in nearly every run.
constexpr std::int64_t kMemoryStep = 4 * kMiB;
// How far the kernel's own pages for the process may grow as it works (its
// threads' stacks, the library pages it maps) before a shrinking room counts
// as taken by other processes: every render's bound holds more than that.
constexpr std::int64_t kOwnKernelGrowth = 8 * kMiB;

// The address space one worker keeps: its thread's stack and those of the
// threads a render on it may start.
std::int64_t WorkerStacks() {
  return (1 + RenderThreadsAtMost()) * ThreadStackBytes();
}

// How many photos render at once, by processors, threads and descriptors.
// Each render keeps about one and a half processors busy, the library
// encoding on a thread of its own while it decodes: two renders for every
// three processors fill them, where one for each only made them take turns
// (more processor time, more memory, no sooner done). Two processors still
// take two renders: one would leave the second idle while a photo decodes.
// Under a limit of threads or descriptors, only as many as the process can
// afford, each counted with the most a render may take; one or none means
// the calling thread renders every photo, as on one processor.
int PhotoWorkers() {
  const int processors = UsableProcessorCount();
  const int byProcessors = std::max(std::min(processors, 2), (2 * processors + 1) / 3);
  const int byThreads = (ThreadHeadroom() - kThreadsKeptBack) / (1 + RenderThreadsAtMost());
  const int byDescriptors = (DescriptorHeadroom() - kDescriptorsKeptBack) / kRenderDescriptors;
  return std::min({byProcessors, byThreads, byDescriptors});
}

RenderRoom::Settings RoomSettings() {
  return {.kept_back = kKeptBack,
          .pass_memory = PassMemory(),
          .per_worker = {WorkerStacks(), kWorkerMemory},
          .memory_step = kMemoryStep,
          .own_kernel_growth = kOwnKernelGrowth,
          .wait_for_others = kWaitForOtherProcesses,
          .allocator_keeps = KeepFreedMemoryWithin,
          .give_back_free_memory = ReturnFreeMemory};
}

}  // namespace

std::int64_t PassMemory() {
  constexpr std::int64_t kLeast = 768 * kMiB;
  constexpr std::int64_t kShareOfAvailable = 2;
  return std::max(kLeast, AvailableMemoryBytes() / kShareOfAvailable);
}

void RenderPhotos(AlbumBuilder& builder, const AlbumPaths& paths, int count, const PhotoPass& pass,
                  WriteLedger& ledger) {
  // Read first, the same way on one processor as on all.
  RenderRoom room(RenderRoom::SystemGauge(), RoomSettings());
  const PhotoRenderer renderer(builder.settings, &room);
  // A limit the process may not read leaves it no room it could tell: it
  // renders as on one processor, and gives freed memory back at once.
  const bool blind = MemoryGroupLimitUnreadable();
  if (blind) KeepFreedMemoryWithin(0);
  const int threads = blind ? 1 : room.FitWorkers(std::min(PhotoWorkers(), count));
  std::vector<PhotoOutcome> outcomes(static_cast<std::size_t>(count));
  const ParallelPass steps{
      .work =
          [&](int i, bool alone) {
            // Rendered on a copy, so that a render to be done again alone
            // leaves the record as it found it.
            PhotoRecord photo = builder.photos[i];
            const PhotoOutcome outcome = renderer.RenderMainAndThumbnail(
                photo, paths.NumberedImage(kImagesFolder, i),
                pass.thumbnails ? paths.NumberedImage(kThumbsFolder, i) : std::string(),
                pass.thumbnail_source);
            if (!alone && outcome.short_of_resources()) return false;
            builder.photos[i] = std::move(photo);
            outcomes[i] = outcome;
            return true;
          },
      .finish =
          [&](int i) {
            ledger.Record(outcomes[i].main_image);
            ledger.Record(outcomes[i].thumbnail);
            if (pass.rendered) ledger.Record(pass.rendered(i));
          },
      // What the renders beside it left free goes back, so that the photo
      // finds what it would on one processor.
      .before_alone_again = ReturnFreeMemory,
      .thread_end = EndImagingOnThisThread,
      // Idle workers keep some of the room; a render that works alone has
      // all of it, as on one processor.
      .workers_changed = [&](int workers) { room.FitWorkers(workers); },
  };
  RunParallelPass(
      count, threads,
      threads > 1 ? PhotosRenderedAlone(builder, paths, count, pass) : std::vector<bool>(), steps);
}

}  // namespace album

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
// library keeps a few idle ones), and descriptors for the pages it writes.
constexpr int kThreadsKeptBack = 2;
constexpr int kDescriptorsKeptBack = 2;

// What the calling thread may still take while photos render: the pages it
// writes, the result document, and the address space that the heap's slack
// and the libraries' own mappings take as the run goes on.
constexpr Footprint kKeptBack{.address_space = 32 * kMiB, .memory = 8 * kMiB};
// What an idle worker keeps of the memory it rendered with: what its stack
// and the library's caches for its threads touched.
constexpr std::int64_t kWorkerMemory = 4 * kMiB;
// How long a render waits for memory that other processes of the control
// groups took since the pass began and keep while none of them renders,
// before it counts as short of it (it waits ten times as long for their
// turns at rendering).
constexpr std::chrono::seconds kWaitForOthers{30};
// How far the kernel's own pages for the process may grow as it works (its
// threads' stacks, the library pages it maps) before a shrinking room counts
// as taken by other processes: every render's bound holds more than that.
constexpr std::int64_t kOwnKernelGrowth = 8 * kMiB;
// How long a run renders before it lets the others that share its memory
// limit have their turn.
constexpr std::chrono::seconds kTurn{5};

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
          .pass_memory = kPhotoPassMemory,
          .per_worker = {WorkerStacks(), kWorkerMemory},
          .wait_for_others = kWaitForOthers,
          .own_kernel_growth = kOwnKernelGrowth,
          .turn = kTurn};
}

// The largest footprint of the photos that fit the room at all: an idle
// worker must leave it room, or the photo that needs it alone would fit on
// one processor and not on all. A photo that cannot be read counts nothing.
Footprint LargestFitting(const AlbumBuilder& builder, int count, const PhotoPass& pass,
                         const PhotoRenderer& renderer, const RenderRoom& room) {
  Footprint largest;
  for (int i = 0; i < count; ++i) {
    try {
      const Footprint footprint = renderer.FootprintOf(builder.photos[i], pass.thumbnails);
      if (FitsIn(footprint, room.room_at_start())) largest = Larger(largest, footprint);
    } catch (const ImagingError&) {
    }
  }
  return largest;
}

}  // namespace

void RenderPhotos(AlbumBuilder& builder, const AlbumPaths& paths, int count, const PhotoPass& pass,
                  WriteLedger& ledger) {
  // Read first, the same way on one processor as on all.
  RenderRoom room(RenderRoom::SystemGauge(), RoomSettings());
  const PhotoRenderer renderer(builder.settings, &room);
  int threads = std::min(PhotoWorkers(), count);
  if (threads > 1) {
    // Without a limit, any photo has room beside every idle worker.
    const Footprint largest =
        room.limited() ? LargestFitting(builder, count, pass, renderer, room) : Footprint{};
    threads = room.FitWorkers(threads, largest);
  }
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
  };
  RunParallelPass(
      count, threads,
      threads > 1 ? PhotosRenderedAlone(builder, paths, count, pass) : std::vector<bool>(), steps);
}

}  // namespace album

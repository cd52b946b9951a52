#include "core/photo_pass.h"

#include <algorithm>

#include "core/memory_budget.h"
#include "core/parallel_pass.h"
#include "core/platform/allocator.h"
#include "core/platform/files.h"
#include "core/platform/imaging.h"
#include "core/platform/imaging_library.h"
#include "core/platform/process_limits.h"
#include "core/platform/processors.h"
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

constexpr std::int64_t kMiB = std::int64_t{1} << 20;
// Memory and address space the calling thread may still take while photos
// render: the pages it writes, the result document, the heap's slack.
constexpr std::int64_t kMemoryKeptBack = 32 * kMiB;
// What one more worker must find beside its stacks to be worth starting: a
// 12 MP photo streams through its render in about 44 MiB.
constexpr std::int64_t kWorkerMemory = 48 * kMiB;

// What the process may still take for the photo pass: threads, descriptors,
// address space (RLIMIT_AS) and the memory its control groups allow.
struct PassRoom {
  int threads;
  int descriptors;
  std::int64_t address_space;
  std::int64_t memory;

  static PassRoom Now() {
    return {.threads = ThreadHeadroom() - kThreadsKeptBack,
            .descriptors = DescriptorHeadroom() - kDescriptorsKeptBack,
            .address_space = AddressSpaceHeadroom() - kMemoryKeptBack,
            .memory = MemoryGroupHeadroom() - kMemoryKeptBack};
  }
};

// The address space of one worker's thread and of the threads a render on
// it may start, stacks only.
std::int64_t WorkerStacks() {
  return (1 + RenderThreadsAtMost()) * ThreadStackBytes();
}

// How many photos render at once. Each render keeps about one and a half
// processors busy, the library encoding on a thread of its own while it
// decodes: two renders for every three processors fill them, where one for
// each only made them take turns (more processor time, more memory, no
// sooner done). Two processors still take two renders: one would leave the
// second idle while a photo decodes. Under a limit of threads, descriptors,
// address space or memory, only as many as the process can afford, each
// counted with the most a render may take; one or none means the calling
// thread renders every photo, as on one processor.
int PhotoWorkers(const PassRoom& room) {
  const int processors = UsableProcessorCount();
  const int byProcessors = std::max(std::min(processors, 2), (2 * processors + 1) / 3);
  const int byThreads = room.threads / (1 + RenderThreadsAtMost());
  const int byDescriptors = room.descriptors / kRenderDescriptors;
  const auto byBytes = [](std::int64_t room, std::int64_t each) {
    return static_cast<int>(std::clamp<std::int64_t>(room / each, 0, kUnlimited));
  };
  const int byAddressSpace = byBytes(room.address_space, WorkerStacks() + kWorkerMemory);
  const int byMemory = byBytes(room.memory, kWorkerMemory);
  return std::min({byProcessors, byThreads, byDescriptors, byAddressSpace, byMemory});
}

// What the renders under way may hold at once, by their render_bytes: the
// pass's own bound, within the address space the workers' stacks leave and
// the memory the control groups allow.
std::int64_t PassMemory(const PassRoom& room, int workers) {
  return std::max<std::int64_t>(
      0, std::min({kPhotoPassMemory, room.address_space - workers * WorkerStacks(), room.memory}));
}

}  // namespace

void RenderPhotos(AlbumBuilder& builder, const AlbumPaths& paths, int count, const PhotoPass& pass,
                  WriteLedger& ledger) {
  const PassRoom room = PassRoom::Now();
  const int threads = PhotoWorkers(room);
  MemoryBudget budget(PassMemory(room, threads));
  const PhotoRenderer renderer(builder.settings, threads > 1 ? &budget : nullptr);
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

#include "core/photo_pass.h"

#include <algorithm>

#include "core/memory_budget.h"
#include "core/parallel_pass.h"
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

// How many photos render at once. Each render keeps about one and a half
// processors busy, the library encoding on a thread of its own while it
// decodes on another: two renders for every three processors fill them,
// where one for each only made them take turns (more processor time, more
// memory, no sooner done). Two processors still take two renders: one would
// leave the second idle while a photo decodes. Under a limit of threads or
// descriptors, only as many as the process can afford, each counted with
// the most a render may take; one or none means the calling thread renders
// every photo, as on one processor.
int PhotoWorkers() {
  const int processors = UsableProcessorCount();
  const int byProcessors = std::max(std::min(processors, 2), (2 * processors + 1) / 3);
  const int byThreads = (ThreadHeadroom() - kThreadsKeptBack) / (1 + RenderThreadsAtMost());
  const int byDescriptors = (DescriptorHeadroom() - kDescriptorsKeptBack) / kRenderDescriptors;
  return std::min({byProcessors, byThreads, byDescriptors});
}

}  // namespace

void RenderPhotos(AlbumBuilder& builder, const AlbumPaths& paths, int count, const PhotoPass& pass,
                  WriteLedger& ledger) {
  MemoryBudget budget(kPhotoPassMemory);
  const int threads = PhotoWorkers();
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
      .thread_end = EndImagingOnThisThread,
  };
  RunParallelPass(
      count, threads,
      threads > 1 ? PhotosRenderedAlone(builder, paths, count, pass) : std::vector<bool>(), steps);
}

}  // namespace album

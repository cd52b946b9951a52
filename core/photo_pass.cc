#include "core/photo_pass.h"

#include <algorithm>

#include "core/parallel_pass.h"
#include "core/platform/files.h"
#include "core/platform/imaging_library.h"
#include "core/platform/processors.h"
#include "core/platform/written_files.h"
#include "core/shared_strings.h"

namespace album {
namespace {

// The photos that must render alone, in their turn.
std::vector<bool> PhotosRenderedAlone(const AlbumBuilder& builder, const AlbumPaths& paths,
                                      int count, const PhotoPass& pass) {
  WrittenFiles written;
  written.Add(paths.Folder(kImagesFolder), WrittenFiles::Names::kNumbered);
  written.Add(paths.Folder(kThumbsFolder), WrittenFiles::Names::kNumbered);
  for (const PageFolder& pages : pass.page_folders) {
    written.Add(pages.folder, pages.names == PageFolder::Names::kNumbered
                                  ? WrittenFiles::Names::kNumbered
                                  : WrittenFiles::Names::kIndexPages);
  }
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

// How many photos render at once. Each render keeps about one and a half
// processors busy, the library encoding on a thread of its own while it
// decodes on another: two renders for every three processors fill them,
// where one for each only made them take turns (more processor time, more
// memory, no sooner done). Two processors still take two renders: one would
// leave the second idle while a photo decodes.
int PhotoWorkers() {
  const int processors = UsableProcessorCount();
  return std::max(std::min(processors, 2), (2 * processors + 1) / 3);
}

}  // namespace

void RenderPhotos(AlbumBuilder& builder, const AlbumPaths& paths, int count,
                  const PhotoPass& pass) {
  const PhotoRenderer renderer(builder.settings);
  const ParallelPass steps{
      .work =
          [&](int i) {
            renderer.RenderMainAndThumbnail(
                builder.photos[i], paths.NumberedImage(kImagesFolder, i),
                pass.thumbnails ? paths.NumberedImage(kThumbsFolder, i) : std::string(),
                pass.thumbnail_source);
          },
      .finish =
          [&](int i) {
            if (pass.rendered) pass.rendered(i);
          },
      .thread_end = EndImagingOnThisThread,
  };
  const int threads = PhotoWorkers();
  RunParallelPass(
      count, threads,
      threads > 1 ? PhotosRenderedAlone(builder, paths, count, pass) : std::vector<bool>(), steps);
}

}  // namespace album

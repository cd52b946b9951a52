#include "layouts/gallery/gallery_generator.h"

#include "core/album_claim.h"
#include "core/album_generation.h"
#include "core/photo_pass.h"
#include "core/template_engine.h"

namespace album::gallery {

bool GenerateGalleryAlbum(AlbumBuilder& builder, const std::string& outputPath,
                          PhotoPageWriter writePhotoPage) {
  // The pages leave their frame sizes and a raised table width in the
  // settings; the result file keeps the style the user gave.
  const StyleSettings loadedStyle = builder.settings;
  WriteLedger ledger;
  const auto claim = ClaimPagePerPhotoAlbum(AlbumPaths(outputPath), builder.photos, ledger);
  if (!claim) return false;
  const AlbumPaths& paths = claim->paths();

  ResultDocument result;
  if (!BeginAlbum(builder, paths, result, ledger)) return false;
  const int photoCount = builder.PhotoCount();

  // The photo pass: elements, main images and thumbnails, as far as the
  // elements go; no page is written while photos render.
  const int reached = result.AddPhotos(builder.photos);
  RenderPhotos(builder, paths, reached,
               {.thumbnail_source = ThumbnailSource::kSource, .page_folders = {}, .rendered = {}},
               ledger);
  if (reached < photoCount) return false;

  // Only now: a page shows its neighbours' thumbnails and their sizes, and
  // the pages change the thumbnail box the renderer reads.
  for (int i = 0; i < photoCount; ++i) {
    ledger.Record(writePhotoPage(builder.settings, builder.photos,
                                 paths.RootFile(PageFileName(true, i, photoCount)), i));
  }
  const bool saved = result.Finish(loadedStyle, paths.ResultFile());
  return saved && ledger.whole();
}

}  // namespace album::gallery

#include "layouts/solo/solo_album.h"

#include "core/album_claim.h"
#include "core/album_generation.h"
#include "core/photo_pass.h"
#include "core/template_engine.h"
#include "layouts/solo/solo_photo_page.h"

namespace album::solo {

bool GenerateAlbum(AlbumBuilder& builder, const std::string& outputPath, bool /*makeThumbnails*/) {
  WriteLedger ledger;
  const auto claim = ClaimPagePerPhotoAlbum(AlbumPaths(outputPath), builder.photos, ledger);
  if (!claim) return false;
  const AlbumPaths& paths = claim->paths();

  ResultDocument result;
  if (!BeginAlbum(builder, paths, result, ledger)) return false;
  const int photoCount = builder.PhotoCount();

  // Elements, both images from the source (its path stays as loaded) and
  // each page right after its photo, as far as the elements go.
  const int reached = result.AddPhotos(builder.photos);
  RenderPhotos(builder, paths, reached,
               {.thumbnail_source = ThumbnailSource::kSource,
                .page_folders = {{paths.root(), PageFolder::Names::kIndexPages}},
                .rendered =
                    [&](int i) {
                      return WritePhotoPage(builder.settings, builder.photos[i],
                                            paths.RootFile(PageFileName(true, i, photoCount)), i,
                                            photoCount);
                    }},
               ledger);
  if (reached < photoCount) return false;

  // The pages change no style value, so the style is saved as loaded.
  const bool saved = result.Finish(builder.settings, paths.ResultFile());
  return saved && ledger.whole();
}

}  // namespace album::solo

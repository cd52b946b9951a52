#include "layouts/strip/gallery_generator.h"

#include "core/album_generation.h"
#include "core/shared_strings.h"
#include "core/template_engine.h"

namespace album::gallery {

bool GenerateGalleryAlbum(AlbumBuilder& builder, const std::string& outputPath,
                          PhotoPageWriter writePhotoPage) {
  // The pages leave their frame sizes and a raised table width in the
  // settings; the result file keeps the style the user gave.
  const StyleSettings loadedStyle = builder.settings;
  const AlbumPaths paths(outputPath);
  paths.CreateFolders({kImagesFolder, kThumbsFolder, kBorderFolder});

  ResultDocument result;
  if (!BeginAlbum(builder, paths, result)) return false;
  const int photoCount = builder.PhotoCount();

  for (int i = 0; i < photoCount; ++i) {
    if (!result.AddPhoto()) return false;
    builder.RenderPhoto(i, paths.NumberedImage(kImagesFolder, i), false);
    builder.RenderPhoto(i, paths.NumberedImage(kThumbsFolder, i), true);
    result.SetPhotoAttributes(i, builder.photos[i]);
  }

  // Only now: a page shows its neighbours' thumbnails and their sizes, and
  // the pages change the thumbnail box the renderer reads.
  for (int i = 0; i < photoCount; ++i) {
    writePhotoPage(builder.settings, builder.photos,
                   paths.RootFile(PageFileName(true, i, photoCount)), i);
  }
  return result.Finish(loadedStyle, outputPath);
}

}  // namespace album::gallery

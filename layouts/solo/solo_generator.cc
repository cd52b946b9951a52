#include "layouts/solo/solo_generator.h"

#include "core/album_generation.h"
#include "core/shared_strings.h"
#include "core/template_engine.h"
#include "layouts/solo/solo_page.h"

namespace album::solo {

bool GenerateAlbum(AlbumBuilder& builder, const std::string& outputPath, bool /*makeThumbnails*/) {
  const AlbumPaths paths(outputPath);
  paths.CreateFolders({kImagesFolder, kThumbsFolder, kBorderFolder});

  ResultDocument result;
  if (!BeginAlbum(builder, paths, result)) return false;
  const int photoCount = builder.PhotoCount();

  for (int i = 0; i < photoCount; ++i) {
    if (!result.AddPhoto()) return false;
    // Both images come from the source; its path stays as loaded.
    builder.RenderPhoto(i, paths.NumberedImage(kImagesFolder, i), false);
    builder.RenderPhoto(i, paths.NumberedImage(kThumbsFolder, i), true);
    WritePhotoPage(builder.settings, builder.photos[i],
                   paths.RootFile(PageFileName(true, i, photoCount)), i, photoCount);
    result.SetPhotoAttributes(i, builder.photos[i]);
  }

  // The pages change no style value, so the style is saved as loaded.
  return result.Finish(builder.settings, outputPath);
}

}  // namespace album::solo

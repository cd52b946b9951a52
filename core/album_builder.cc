/*
 * Hands the run's one set of settings and photos, which LoadConfiguration fills, to the code that
 * renders from them.
 */
#include "core/album_builder.h"

#include "core/border_tiles.h"
#include "core/configuration.h"
#include "core/photo_renderer.h"
#include "core/platform/imaging_library.h"

namespace album {

AlbumBuilder::AlbumBuilder() {
  StartImagingLibrary();
}

bool AlbumBuilder::LoadConfiguration(const std::string& configPath) {
  // Qualified because the member of the same name hides the free function.
  return album::LoadConfiguration(configPath, settings, photos);
}

WriteStatus AlbumBuilder::RenderPhoto(int photoIndex, const FileAt& outPath, bool asThumbnail) {
  // `photoIndex` must lie in 0 ... PhotoCount() - 1.
  return PhotoRenderer(settings).Render(photos[photoIndex], outPath, asThumbnail);
}

WriteStatus AlbumBuilder::RenderBorderTile(const FileAt& outPath, int tile) const {
  return album::RenderBorderTile(settings, outPath, tile);
}

}  // namespace album

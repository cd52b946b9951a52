#include "core/album_builder.h"

#include "core/border_tiles.h"
#include "core/configuration.h"
#include "core/platform/imaging_library.h"

namespace album {

AlbumBuilder::AlbumBuilder() {
  StartImagingLibrary();
}

bool AlbumBuilder::LoadConfiguration(const std::string& configPath) {
  return album::LoadConfiguration(configPath, settings, photos);
}

void AlbumBuilder::RenderBorderTile(const std::string& outPath, int tile) const {
  album::RenderBorderTile(settings, outPath, tile);
}

}  // namespace album

#include "core/album_builder.h"

namespace album {

// Placeholder until the imaging layer lands.
void AlbumBuilder::RenderBorderTile(const std::string&, int) const {}

}  // namespace album

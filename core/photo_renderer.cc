#include "core/album_builder.h"

namespace album {

// Placeholder until the imaging layer lands.
void AlbumBuilder::RenderPhoto(int, const std::string&, bool) {}

}  // namespace album

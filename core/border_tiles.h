// The pixels of one frame tile, before it is saved.
#pragma once

#include "core/album_builder.h"
#include "core/platform/imaging.h"

namespace album {

// Tile `tile` (0 ... 15) of the configured frame style: an L x L bitmap, L
// the border size, cleared to the background colour with the style's lines,
// squares or blended textures drawn on it. Other tile numbers and styles
// outside 1 ... 13 stay plain background. Throws ImagingError when L is 0 or
// less or too big to hold.
Bitmap DrawBorderTile(const StyleSettings& settings, int tile);

}  // namespace album

// The sixteen frame tiles: drawing one in the configured style, and saving
// it as a JPEG file.
#pragma once

#include <string>

#include "core/platform/imaging.h"
#include "core/style_settings.h"

namespace album {

// The widest frame a tile is drawn for. A frame wider than this is no frame
// of a real album (it would dwarf any thumbnail), and sixteen tiles of it
// would cost minutes and gigabytes; such tiles are too large to render.
inline constexpr int kMaxTileSide = 2048;

// Tile `tile` (0 ... 15) of the configured frame style: an L x L bitmap, L
// the border size, cleared to the background colour with the style's lines,
// squares or blended textures drawn on it. Other tile numbers and styles
// outside 1 ... 13 stay plain background. Throws ImagingError when L is 0 or
// less or above kMaxTileSide.
Bitmap DrawBorderTile(const StyleSettings& settings, int tile);

// Draws tile `tile` and writes it to `outPath` as a JPEG file, at
// `photo_quality` raised to kTileQualityFloor; what became of the file (a
// tile that cannot be made is simply missing). AlbumBuilder::RenderBorderTile
// calls this.
WriteStatus RenderBorderTile(const StyleSettings& settings, const FileAt& outPath, int tile);

}  // namespace album

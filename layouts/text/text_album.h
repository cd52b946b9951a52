// The text album: index pages of thumbnails and one page per photo, linked
// by text navigation (Home, back to the collection, Prev, page numbers, Next).
#pragma once

#include <string>

#include "core/album_builder.h"

namespace album::text {

// Writes the whole album beside `outputPath`. False when the result
// document could not be built or saved.
bool GenerateAlbum(AlbumBuilder& builder, const std::string& outputPath, bool makeThumbnails);

}  // namespace album::text

// The text album: index pages of thumbnails and one page per photo, linked
// by text navigation (Home, back to the collection, Prev, page numbers, Next).
#pragma once

#include <string>

#include "core/album_builder.h"

namespace album::text {

// Writes the whole album beside `outputPath`. False when it was not written
// whole, as AlbumGenerator (core/entry.h) says.
bool GenerateAlbum(AlbumBuilder& builder, const std::string& outputPath, bool makeThumbnails);

}  // namespace album::text

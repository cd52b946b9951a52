// The solo album: one page per photo in the album root, the main image
// (plain or framed) under a numbered navigation; thumbnails are rendered but
// no page shows them.
#pragma once

#include <string>

#include "core/album_builder.h"

namespace album::solo {

// Folders, result document, tiles, then for each photo its main image,
// thumbnail and page; the result file last. False when the album was not
// written whole, as AlbumGenerator (core/entry.h) says. Thumbnails are
// always made, whatever `makeThumbnails` holds.
bool GenerateAlbum(AlbumBuilder& builder, const std::string& outputPath, bool makeThumbnails);

}  // namespace album::solo

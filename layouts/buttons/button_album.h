// The button album: index pages of thumbnails, one page per photo, and
// navigation by five drawn image buttons.
#pragma once

#include <string>

#include "core/album_builder.h"

namespace album::buttons {

// The layout's generator for the entry point. False when the album was not
// written whole, as AlbumGenerator (core/entry.h) says.
bool GenerateAlbum(AlbumBuilder& builder, const std::string& outputPath, bool makeThumbnails);

}  // namespace album::buttons

// The page of one photo of the text album: the collection description, the
// text navigation with a link back to the collection, the main image (plain
// or framed) and the photo's title line.
#pragma once

#include <string>

#include "core/album_builder.h"

namespace album::text {

// Writes the page of photo `photoIndex` (of `photoCount`) at `pagePath` in
// the pages folder.
void WritePhotoPage(AlbumBuilder& builder, const std::string& pagePath, int photoIndex,
                    int photoCount);

}  // namespace album::text

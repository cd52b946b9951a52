// The page of one photo of the solo album: the description, the numbered
// navigation, the main image (plain or framed) and the photo's title.
#pragma once

#include <string>

#include "core/album_builder.h"

namespace album::solo {

// Writes the page of photo `photoIndex` at `pagePath`; a page that cannot be
// opened is skipped. Reads no photo but that one, so it may run as soon as
// the photo is rendered.
void WritePhotoPage(AlbumBuilder& builder, const std::string& pagePath, int photoIndex,
                    int photoCount);

}  // namespace album::solo

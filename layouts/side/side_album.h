// sidealbum: one page per photo with the main image beside the window of
// thumbnails around it, below a header with the description and numbered
// navigation.
#pragma once

#include <string>

#include "core/album_builder.h"

namespace album::side {

void WritePhotoPage(AlbumBuilder& builder, const std::string& pagePath, int photoIndex,
                    int photoCount);

bool GenerateAlbum(AlbumBuilder& builder, const std::string& outputPath, bool makeThumbnails);

}  // namespace album::side

// stripalbum: one page per photo with the description and numbered
// navigation in a header, a window of thumbnails around the photo and the
// main image below it.
#pragma once

#include <string>

#include "core/album_builder.h"

namespace album::strip {

void WritePhotoPage(AlbumBuilder& builder, const std::string& pagePath, int photoIndex,
                    int photoCount);

bool GenerateAlbum(AlbumBuilder& builder, const std::string& outputPath, bool makeThumbnails);

}  // namespace album::strip

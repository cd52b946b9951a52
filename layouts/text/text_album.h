// The text album: index pages of thumbnails and one page per photo, linked
// by text navigation (Home, back to the collection, Prev, page numbers, Next).
#pragma once

#include <string>

#include "core/album_builder.h"

namespace album::text {

// Writes the whole album beside `outputPath`. False when the result
// document could not be built or saved.
bool GenerateAlbum(AlbumBuilder& builder, const std::string& outputPath, bool makeThumbnails);

// The page of photo `photoIndex` in the pages folder.
void WritePhotoPage(AlbumBuilder& builder, const std::string& pagePath, int photoIndex,
                    int photoCount);

// Index page `pageIndex` of `pageCount`: the thumbnails from photo `first`
// on, as many as the table's rows and columns hold. `end` (first plus that
// many) is implied by the table and not read.
void WriteIndexPage(AlbumBuilder& builder, const std::string& pagePath, int first, int end,
                    int pageIndex, int pageCount);

}  // namespace album::text

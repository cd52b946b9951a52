// An index page of the text album: the collection description, the text
// navigation over the index pages and a table of thumbnails (plain or
// framed), each linking its photo's page, with the title as a caption.
#pragma once

#include <string>

#include "core/album_builder.h"

namespace album::text {

// Index page `pageIndex` of `pageCount`: the thumbnails from photo `first`
// on, as many as the table's rows and columns hold. `end` (first plus that
// many) is implied by the table and not read.
void WriteIndexPage(AlbumBuilder& builder, const std::string& pagePath, int first, int end,
                    int pageIndex, int pageCount);

}  // namespace album::text

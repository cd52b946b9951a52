// An index page of the text album: the collection description, the text
// navigation over the index pages and a table of thumbnails (plain or
// framed), each linking its photo's page, with the title as a caption.
#pragma once

#include <span>
#include <string>

#include "core/album_builder.h"

namespace album::text {

// Writes index page `pageIndex` of `pageCount` at `pagePath` (in the album
// root): the thumbnails of `photos` from `first` on, as many as the table's
// rows and columns hold. `end` (first plus that many) is implied by the
// table and not read. Framed cells leave their sizes (and a raised table
// width) in `settings` for later pages.
WriteStatus WriteIndexPage(StyleSettings& settings, std::span<const PhotoRecord> photos,
                           const FileAt& pagePath, int first, int end, int pageIndex,
                           int pageCount);

}  // namespace album::text

// An index page of the button album: the collection description, the button
// row and a table of thumbnails (plain or framed), each linking its photo's
// page, with the photo's title as a caption.
#pragma once

#include <span>
#include <string>

#include "core/album_builder.h"

namespace album::buttons {

// Writes index page `pageIndex` of `pageCount` at `pagePath` (in the album
// root), showing the photos of [first, end) that `photos` holds. Framed
// cells leave their sizes (and a raised table width) in `settings` for
// later pages.
WriteStatus WriteIndexPage(StyleSettings& settings, std::span<const PhotoRecord> photos,
                           const FileAt& pagePath, int first, int end, int pageIndex,
                           int pageCount);

}  // namespace album::buttons

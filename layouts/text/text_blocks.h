// Blocks both pages of the text album write in place of a marker line.
#pragma once

#include "core/page_writer.h"
#include "core/shared_lines.h"
#include "core/shared_strings.h"
#include "layouts/text/text_lines.h"

namespace album::text {

// Home, the link back to the collection (`withBackLink`), then Prev, the
// page numbers and Next over `count` photo pages or index pages.
void WriteNavigation(PageWriter& page, bool indexPages, int current, int count, bool withBackLink);

// The lines of the header markers.
inline constexpr HeaderLines kHeaderLines = {
    .collection_title = album::HeaderCollectionTitleLine,
    .collection_description = album::HeaderCollectionDescriptionLine,
    .photo_title = HeaderPhotoTitleLine,
};

}  // namespace album::text

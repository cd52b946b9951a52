// Blocks both pages of the text album write in place of a marker line.
#pragma once

#include "core/page_writer.h"
#include "core/shared_strings.h"

namespace album::text {

// Home, the link back to the collection (`withBackLink`), then Prev, the
// page numbers and Next over `count` photo pages or index pages.
void WriteNavigation(PageWriter& page, bool indexPages, int current, int count, bool withBackLink);

// The line of a header marker (collection title, collection description,
// photo title) when its text is not empty; nothing for the others.
void WriteHeader(PageWriter& page, Marker marker);

}  // namespace album::text

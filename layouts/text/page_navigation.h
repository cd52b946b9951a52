// The text navigation both pages of the text album write for their
// %%Navigation%% line.
#pragma once

#include "core/page_writer.h"

namespace album::text {

// Home, the link back to the collection (`withBackLink`), then Prev, the
// page numbers and Next over `count` photo pages or index pages.
void WritePageNavigation(PageWriter& page, bool indexPages, int current, int count,
                         bool withBackLink);

}  // namespace album::text

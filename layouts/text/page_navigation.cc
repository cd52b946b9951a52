/*
 * Hands the shared text navigation writer this album's link texts and page-number radius, so
 * callers choose only the page kind, the position, the count and the back link.
 */
#include "layouts/text/page_navigation.h"

#include "core/text_navigation.h"
#include "layouts/text/text_lines.h"

namespace album::text {

void WritePageNavigation(PageWriter& page, bool indexPages, int current, int count,
                         bool withBackLink) {
  WriteTextNavigation(page, kPageTexts.navigation,
                      {.index_pages = indexPages,
                       .current = current,
                       .count = count,
                       .radius = kPageNumberRadius,
                       .with_back_link = withBackLink});
}

}  // namespace album::text

/*
 * Writes the navigation block by passing the caller's page kind, position, count and back-link
 * choice to the shared text navigation writer, with fixed texts and a fixed radius.
 */
#include "layouts/text/text_blocks.h"

#include "core/shared_lines.h"
#include "core/text_navigation.h"
#include "layouts/text/text_lines.h"

namespace album::text {

void WriteNavigation(PageWriter& page, bool indexPages, int current, int count, bool withBackLink) {
  WriteTextNavigation(page, NavigationTexts,
                      {.index_pages = indexPages,
                       .current = current,
                       .count = count,
                       .radius = PageNumberRadius,
                       .with_back_link = withBackLink});
}

}  // namespace album::text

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

void WriteHeader(PageWriter& page, Marker marker) {
  const StyleSettings& settings = page.settings();
  switch (marker) {
    case Marker::HeaderCollectionTitle:
      WriteHeaderLine(page, !settings.collection_title.empty(), album::HeaderCollectionTitleLine);
      break;
    case Marker::HeaderCollectionDescription:
      WriteHeaderLine(page, !settings.collection_desc.empty(),
                      album::HeaderCollectionDescriptionLine);
      break;
    case Marker::HeaderPhotoTitle:
      WriteHeaderLine(page, !settings.values.PhotoTitle.empty(), HeaderPhotoTitleLine);
      break;
    default:
      break;
  }
}

}  // namespace album::text

/*
 * Joins link parts and writes the header lines that depend on whether the collection title, its
 * description or the photo title is empty.
 */
#include "layouts/buttons/page_parts.h"

#include "core/shared_lines.h"
#include "layouts/buttons/button_lines.h"

namespace album::buttons {

std::string Link(std::initializer_list<std::string_view> parts) {
  std::string link;
  for (const std::string_view part : parts) {
    // An empty part behind a non-empty one still adds its separator, while empty parts at the
    // front add nothing.
    if (!link.empty()) link += kLinkSeparator;
    link += part;
  }
  return link;
}

void WriteHeaderMarker(PageWriter& page, Marker marker) {
  const StyleSettings& settings = page.settings();
  switch (marker) {
    case Marker::HeaderCollectionTitle:
      WriteHeaderLine(page, !settings.collection_title.empty(), HeaderCollectionTitleLine);
      break;
    case Marker::HeaderCollectionDescription:
      WriteHeaderLine(page, !settings.collection_desc.empty(), HeaderCollectionDescriptionLine);
      break;
    case Marker::HeaderPhotoTitle:
      WriteHeaderLine(page, !settings.values.PhotoTitle.empty(), HeaderPhotoTitleLine);
      break;
    // Named one by one without a default, so a compiler can warn when a new marker is not handled
    // here.
    case Marker::Navigation:
    case Marker::TableContent:
    case Marker::TableMainImage:
      break;
  }
}

}  // namespace album::buttons

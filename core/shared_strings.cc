#include "core/shared_strings.h"

namespace album {

std::string_view MarkerText(Marker marker) {
  switch (marker) {
    case Marker::Navigation:
      return "%%Navigation%%";
    case Marker::TableContent:
      return "%%TableContent%%";
    case Marker::TableMainImage:
      return "%%TableMainImage%%";
    case Marker::HeaderCollectionTitle:
      return "%%HeaderCollectionTitle%%";
    case Marker::HeaderCollectionDescription:
      return "%%HeaderCollectionDescription%%";
    case Marker::HeaderPhotoTitle:
      return "%%HeaderPhotoTitle%%";
  }
  return {};
}

}  // namespace album

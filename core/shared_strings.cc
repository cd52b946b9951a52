/*
 * Maps each whole-line marker to its text in a template; the views point at literals, so they stay
 * valid for the whole run.
 */
#include "core/shared_strings.h"

namespace album {

std::string_view MarkerText(Marker marker) {
  switch (marker) {
    case Marker::kNavigation:
      return "%%Navigation%%";
    case Marker::kTableContent:
      return "%%TableContent%%";
    case Marker::kTableMainImage:
      return "%%TableMainImage%%";
    case Marker::kHeaderCollectionTitle:
      return "%%HeaderCollectionTitle%%";
    case Marker::kHeaderCollectionDescription:
      return "%%HeaderCollectionDescription%%";
    case Marker::kHeaderPhotoTitle:
      return "%%HeaderPhotoTitle%%";
  }
  // Reached only by a value the enum does not name.
  return {};
}

}  // namespace album

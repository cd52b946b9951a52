// Texts every layout shares: folder words, the link separator, the names of
// the configuration vocabulary and the whole-line markers. Defined once, here.
// (The placeholder names belong to the template engine, core/template_engine.cc.)
#pragma once

#include <string_view>

namespace album {

// Folders of an album, under the album root.
inline constexpr std::string_view kImagesFolder = "images";
inline constexpr std::string_view kThumbsFolder = "thumbs";
inline constexpr std::string_view kBorderFolder = "border";
inline constexpr std::string_view kPagesFolder = "pages";
inline constexpr std::string_view kAdvancedFolder = "advanced";

// Separator of the relative links inside pages. (File-system paths have
// their own, core/platform/files.h.)
inline constexpr std::string_view kLinkSeparator = "/";

// Names of the configuration vocabulary.
inline constexpr std::string_view kCollectionElement = "collection";
inline constexpr std::string_view kPhotoElement = "photo";
inline constexpr std::string_view kStyleElement = "style";
inline constexpr std::string_view kTitleAttribute = "title";
inline constexpr std::string_view kDescAttribute = "desc";
inline constexpr std::string_view kPathAttribute = "path";

// Whole-line markers: a template line holding one is replaced by a block.
enum class Marker {
  kNavigation,
  kTableContent,
  kTableMainImage,
  kHeaderCollectionTitle,
  kHeaderCollectionDescription,
  kHeaderPhotoTitle,
};

std::string_view MarkerText(Marker marker);

}  // namespace album

/*
 * Writes the page of one photo from the layout's photo page template. It first puts the photo into
 * the shared template values, then WriteTemplate walks the template and calls back for each marker
 * found. The callback writes the button row or the main image itself and leaves the other markers
 * to WriteHeaderMarker.
 */
#include "layouts/buttons/button_photo_page.h"

#include <array>

#include "core/frames.h"
#include "core/page_writer.h"
#include "core/shared_strings.h"
#include "core/template_engine.h"
#include "layouts/buttons/button_lines.h"
#include "layouts/buttons/button_navigation.h"
#include "layouts/index/index_pages.h"

namespace album::buttons {

namespace {

// The photo page tests its template lines before expansion, in this order.
constexpr std::array kMarkerOrder = {
    Marker::kNavigation,       Marker::kHeaderCollectionTitle, Marker::kHeaderCollectionDescription,
    Marker::kHeaderPhotoTitle, Marker::kTableMainImage,
};

}  // namespace

WriteStatus WritePhotoPage(StyleSettings& settings, const PhotoRecord& photo,
                           const FileAt& pagePath, int photoIndex, int photoCount) {
  const ButtonPageTexts& texts = kPageTexts;
  return WritePage(pagePath, settings, [&](PageWriter& page) {
    // The settings are shared by successive pages, so the values must be changed to this photo
    // before the template is walked.
    index::SetPhotoPageValues(settings.values, photoIndex, photo);
    // Photo pages lie in a folder below the album root, so the link to the button images climbs
    // one level first.
    const std::string buttonPrefix = JoinLink({"..", kAdvancedFolder, ""});

    WriteTemplate(
        page, texts.photo_page_template, MarkerTest::kBeforeExpansion, kMarkerOrder,
        [&](Marker marker) {
          switch (marker) {
            case Marker::kNavigation:
              ButtonNavigationRow(page, texts.navigation, {false, photoIndex, photoCount},
                                  buttonPrefix, texts.index_link_line);
              break;
            case Marker::kTableMainImage:
              page.WriteLine(MainImageBlock(settings, photo, photoCount, texts.image_frames,
                                            texts.plain_image_cell, texts.framed_image_cell));
              break;
            default:
              WriteHeaderMarker(page, settings, marker, texts.header_lines);
          }
        });
  });
}

}  // namespace album::buttons

/*
 * Writes one photo's page by walking the photo template and replacing each marker line with its
 * block. The photo's values go into the shared settings first, and the blocks then draw on those
 * same settings.
 */
#include "layouts/text/text_photo_page.h"

#include <array>

#include "core/frames.h"
#include "core/page_writer.h"
#include "layouts/index/index_pages.h"
#include "layouts/text/page_navigation.h"
#include "layouts/text/text_lines.h"

namespace album::text {

namespace {

// The photo page tests its template lines before expansion, in this order.
constexpr std::array kMarkerOrder = {
    Marker::kNavigation,       Marker::kHeaderCollectionTitle, Marker::kHeaderCollectionDescription,
    Marker::kHeaderPhotoTitle, Marker::kTableMainImage,
};

}  // namespace

WriteStatus WritePhotoPage(StyleSettings& settings, const PhotoRecord& photo,
                           const FileAt& pagePath, int photoIndex, int photoCount) {
  const TextPageTexts& texts = kPageTexts;
  return WritePage(pagePath, settings, [&](PageWriter& page) {
    // Must come before the template is written: its lines and blocks name placeholders such as
    // %%PhotoTitle%%, which would otherwise show values left by an earlier page.
    index::SetPhotoPageValues(settings.values, photoIndex, photo);

    WriteTemplate(
        page, texts.photo_page_template, MarkerTest::kBeforeExpansion, kMarkerOrder,
        [&](Marker marker) {
          switch (marker) {
            case Marker::kNavigation:
              WritePageNavigation(page, false, photoIndex, photoCount, true);
              break;
            case Marker::kTableMainImage:
              page.WriteLine(MainImageBlock(settings, photo, photoCount, texts.image_frames,
                                            texts.plain_image_cell, texts.framed_image_cell));
              break;
            // The three header markers of kMarkerOrder end up here.
            default:
              WriteHeaderMarker(page, settings, marker, texts.header_lines);
              break;
          }
        });
  });
}

}  // namespace album::text

#include "layouts/text/text_photo_page.h"

#include <array>
#include <string>

#include "core/frames.h"
#include "core/index_album_generator.h"
#include "core/page_writer.h"
#include "core/shared_lines.h"
#include "core/shared_strings.h"
#include "layouts/text/text_blocks.h"
#include "layouts/text/text_lines.h"

namespace album::text {

namespace {

// The photo page tests its template lines before expansion, in this order.
constexpr std::array kMarkerOrder = {
    Marker::Navigation,       Marker::HeaderCollectionTitle, Marker::HeaderCollectionDescription,
    Marker::HeaderPhotoTitle, Marker::TableMainImage,
};

// The main image frame: this layout's tops, the shared rest.
constexpr FrameArrays kImageFrame = {
    .top8 = ImageFrame8Top,
    .bottom8 = album::ImageFrame8Bottom,
    .top16 = ImageFrame16Top,
    .left16 = album::ImageFrame16Left,
    .right16 = album::ImageFrame16Right,
    .bottom16 = album::ImageFrame16Bottom,
};

}  // namespace

void WritePhotoPage(StyleSettings& settings, const PhotoRecord& photo, const std::string& pagePath,
                    int photoIndex, int photoCount) {
  WritePage(pagePath, settings, [&](PageWriter& page) {
    SetPhotoPageValues(settings.values, photoIndex, photo);

    WriteTemplate(page, PhotoPageTemplate, MarkerTest::BeforeExpansion, kMarkerOrder,
                  [&](Marker marker) {
                    switch (marker) {
                      case Marker::Navigation:
                        WriteNavigation(page, false, photoIndex, photoCount, true);
                        break;
                      case Marker::TableMainImage:
                        page.WriteLine(MainImageBlock(settings, photo, photoCount, kImageFrame,
                                                      PlainImageCell, FramedImageCell));
                        break;
                      default:
                        WriteHeaderMarker(page, settings, marker, kHeaderLines);
                        break;
                    }
                  });
  });
}

}  // namespace album::text

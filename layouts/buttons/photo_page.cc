/*
 * Writes the page of one photo: the photo's values go into the settings first, then the template
 * is walked and a callback fills in its markers. The button row and the main image are written
 * here, and the header markers go to WriteHeaderMarker with the lines both pages share.
 */
#include "layouts/buttons/photo_page.h"

#include <array>

#include "core/frames.h"
#include "core/index_album_generator.h"
#include "core/page_writer.h"
#include "core/shared_lines.h"
#include "core/template_engine.h"
#include "layouts/buttons/button_lines.h"
#include "layouts/buttons/button_navigation.h"
#include "layouts/buttons/page_parts.h"

namespace album::buttons {

namespace {

constexpr std::array PhotoPageMarkers = {
    Marker::Navigation,       Marker::HeaderCollectionTitle, Marker::HeaderCollectionDescription,
    Marker::HeaderPhotoTitle, Marker::TableMainImage,
};

// The album:: qualifiers pick the lines of the outer namespace; an unqualified name would find one
// of the same name in album::buttons first.
const FrameArrays MainImageFrame = {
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
    const std::string buttonPrefix = JoinLink({"..", kAdvancedFolder, ""});

    // Markers are looked for before the placeholders are filled, so text that a title brings into
    // a line cannot act as a marker.
    WriteTemplate(page, PhotoPageTemplate, MarkerTest::BeforeExpansion, PhotoPageMarkers,
                  [&](Marker marker) {
                    switch (marker) {
                      case Marker::Navigation:
                        // There is one page per photo, so the photo's number and the photo count
                        // serve as page number and page count. For photo 0 the first two buttons
                        // are blank.
                        ButtonNavigationRow(page, {false, photoIndex, photoCount}, buttonPrefix,
                                            IndexLinkLine);
                        break;
                      case Marker::TableMainImage:
                        page.WriteLine(MainImageBlock(settings, photo, photoCount, MainImageFrame,
                                                      PlainImageCell, FramedImageCell));
                        break;
                      default:
                        WriteHeaderMarker(page, settings, marker, kHeaderLines);
                    }
                  });
  });
}

}  // namespace album::buttons

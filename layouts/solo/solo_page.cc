/*
 * Writes the page of one photo by running a template against the page values. WritePhotoPage first
 * puts the photo's numbers, image path and title into the caller's settings, then has the template
 * lines expanded and tested for markers; a marker line gives way to the block WriteMarkerBlock
 * picks. The values stay in the settings afterwards, so each call sets its own photo's before it
 * writes a line.
 */
#include "layouts/solo/solo_page.h"

#include <array>
#include <string>

#include "core/frames.h"
#include "core/page_writer.h"
#include "core/shared_lines.h"
#include "core/shared_strings.h"
#include "core/template_engine.h"
#include "core/text_navigation.h"
#include "layouts/solo/solo_lines.h"

namespace album::solo {
namespace {

// Filled by position, so the order must be that of FrameArrays: the two 8-tile pieces, then top,
// left, right and bottom of the 16-tile frame.
constexpr FrameArrays kImageFrame = {ImageFrame8Top,   ImageFrame8Bottom, ImageFrame16Top,
                                     ImageFrame16Left, ImageFrame16Right, ImageFrame16Bottom};

// Lines are tested after expansion, so a marker brought in by a value (a
// photo title, say) counts as well.
constexpr std::array kMarkerOrder = {
    Marker::TableMainImage,        Marker::Navigation,
    Marker::HeaderCollectionTitle, Marker::HeaderCollectionDescription,
    Marker::HeaderPhotoTitle,
};

constexpr HeaderLines kHeaderLines = {
    .collection_title = HeaderCollectionTitleLine,
    .collection_description = HeaderCollectionDescriptionLine,
    .photo_title = HeaderPhotoTitleLine,
};

void SetPhotoValues(TemplateValues& values, int photoIndex, const PhotoRecord& photo) {
  SetPhotoIndexValues(values, photoIndex);
  // Built from PhotoFileIndex, so SetPhotoIndexValues has to run first. The path starts at the
  // images folder because the page lies in the album root.
  values.PhotoPath = JoinLink({kImagesFolder, values.PhotoFileIndex + ".jpg"});
  values.PhotoTitle = photo.title;
}

// The block that stands in for a marker line.
void WriteMarkerBlock(PageWriter& page, StyleSettings& settings, Marker marker,
                      const PhotoRecord& photo, int photoIndex, int photoCount) {
  switch (marker) {
    case Marker::TableMainImage:
      page.WriteLine(MainImageBlock(settings, photo, photoCount, kImageFrame, PlainImageCell,
                                    FramedImageCell));
      break;
    case Marker::Navigation:
      WriteTextNavigation(page, NavigationTexts,
                          {.index_pages = true,
                           .current = photoIndex,
                           .count = photoCount,
                           .radius = PageNumberRadius,
                           .with_back_link = false});
      break;
    // The three header markers land here; WriteHeaderMarker gets the marker and picks its line.
    default:
      WriteHeaderMarker(page, settings, marker, kHeaderLines);
  }
}

}  // namespace

void WritePhotoPage(StyleSettings& settings, const PhotoRecord& photo, const std::string& pagePath,
                    int photoIndex, int photoCount) {
  WritePage(pagePath, settings, [&](PageWriter& page) {
    SetPhotoValues(settings.values, photoIndex, photo);
    WriteTemplate(page, PhotoPageTemplate, MarkerTest::AfterExpansion, kMarkerOrder,
                  [&](Marker marker) {
                    WriteMarkerBlock(page, settings, marker, photo, photoIndex, photoCount);
                  });
  });
}

}  // namespace album::solo

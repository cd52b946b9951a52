#include <array>
#include <string>

#include "core/frames.h"
#include "core/page_writer.h"
#include "core/shared_lines.h"
#include "core/shared_strings.h"
#include "core/text_navigation.h"
#include "layouts/solo/solo_album.h"
#include "layouts/solo/solo_lines.h"

namespace album::solo {
namespace {

constexpr FrameArrays kImageFrame = {ImageFrame8Top,   ImageFrame8Bottom, ImageFrame16Top,
                                     ImageFrame16Left, ImageFrame16Right, ImageFrame16Bottom};

// Lines are tested after expansion, so a marker brought in by a value (a
// photo title, say) counts as well.
constexpr std::array kMarkerOrder = {
    Marker::TableMainImage,        Marker::Navigation,
    Marker::HeaderCollectionTitle, Marker::HeaderCollectionDescription,
    Marker::HeaderPhotoTitle,
};

void SetPhotoValues(TemplateValues& values, int photoIndex, const PhotoRecord& photo) {
  values.PhotoIndex = std::to_string(photoIndex + 1);
  values.PhotoFileIndex = std::to_string(photoIndex);
  values.PhotoPath =
      std::string(kImagesFolder) + std::string(kLinkSeparator) + values.PhotoFileIndex + ".jpg";
  values.PhotoTitle = photo.title;
}

// The block that stands in for a marker line.
void WriteMarkerBlock(PageWriter& page, Marker marker, const PhotoRecord& photo, int photoIndex,
                      int photoCount) {
  StyleSettings& settings = page.settings();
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
    case Marker::HeaderCollectionTitle:
      WriteHeaderLine(page, !settings.collection_title.empty(), HeaderCollectionTitleLine);
      break;
    case Marker::HeaderCollectionDescription:
      WriteHeaderLine(page, !settings.collection_desc.empty(), HeaderCollectionDescriptionLine);
      break;
    case Marker::HeaderPhotoTitle:
      WriteHeaderLine(page, !settings.values.PhotoTitle.empty(), HeaderPhotoTitleLine);
      break;
    case Marker::TableContent:
      break;  // not among this page's markers
  }
}

}  // namespace

void WritePhotoPage(AlbumBuilder& builder, const std::string& pagePath, int photoIndex,
                    int photoCount) {
  const PhotoRecord& photo = builder.photos[photoIndex];
  WritePage(pagePath, builder.settings, [&](PageWriter& page) {
    SetPhotoValues(page.settings().values, photoIndex, photo);
    WriteTemplate(
        page, PhotoPageTemplate, MarkerTest::AfterExpansion, kMarkerOrder,
        [&](Marker marker) { WriteMarkerBlock(page, marker, photo, photoIndex, photoCount); });
  });
}

}  // namespace album::solo

/*
 * Turns one photo record into its page, with all fixed text taken from kPageTexts. WritePage
 * supplies the page writer to a callback that fills the settings' page values and then walks the
 * template; lines holding a marker come back through WriteMarkerBlock, which writes the image, the
 * navigation or a header line in their place. The settings are shared with the caller and keep
 * what the page put there.
 */
#include "layouts/solo/solo_photo_page.h"

#include <array>

#include "core/frames.h"
#include "core/page_writer.h"
#include "core/shared_strings.h"
#include "core/template_engine.h"
#include "core/text_navigation.h"
#include "layouts/solo/solo_lines.h"

namespace album::solo {
namespace {

// Lines are tested after expansion, so a marker brought in by a value (a
// photo title, say) counts as well.
constexpr std::array kMarkerOrder = {
    Marker::kTableMainImage,        Marker::kNavigation,
    Marker::kHeaderCollectionTitle, Marker::kHeaderCollectionDescription,
    Marker::kHeaderPhotoTitle,
};

void SetPhotoValues(TemplateValues& values, int photoIndex, const PhotoRecord& photo) {
  SetPhotoIndexValues(values, photoIndex);
  // Reads the PhotoFileIndex that SetPhotoIndexValues has just set, so the two cannot be swapped.
  values.PhotoPath = JoinLink({kImagesFolder, values.PhotoFileIndex + ".jpg"});
  values.PhotoTitle = photo.title;
}

// The block that stands in for a marker line.
void WriteMarkerBlock(PageWriter& page, StyleSettings& settings, Marker marker,
                      const PhotoRecord& photo, int photoIndex, int photoCount) {
  const SoloPageTexts& texts = kPageTexts;
  switch (marker) {
    case Marker::kTableMainImage:
      page.WriteLine(MainImageBlock(settings, photo, photoCount, texts.image_frames,
                                    texts.plain_image_cell, texts.framed_image_cell));
      break;
    case Marker::kNavigation:
      WriteTextNavigation(page, texts.navigation,
                          {.index_pages = true,
                           .current = photoIndex,
                           .count = photoCount,
                           .radius = kPageNumberRadius,
                           .with_back_link = false});
      break;
    // Takes the three header markers of kMarkerOrder; a marker added there needs a case here
    // unless it is a header line.
    default:
      WriteHeaderMarker(page, settings, marker, texts.header_lines);
  }
}

}  // namespace

WriteStatus WritePhotoPage(StyleSettings& settings, const PhotoRecord& photo,
                           const FileAt& pagePath, int photoIndex, int photoCount) {
  return WritePage(pagePath, settings, [&](PageWriter& page) {
    // Must come before WriteTemplate: the lines are expanded from these values, and would
    // otherwise show the previous photo's title and image.
    SetPhotoValues(settings.values, photoIndex, photo);
    WriteTemplate(page, kPageTexts.page_template, MarkerTest::kAfterExpansion, kMarkerOrder,
                  [&](Marker marker) {
                    WriteMarkerBlock(page, settings, marker, photo, photoIndex, photoCount);
                  });
  });
}

}  // namespace album::solo

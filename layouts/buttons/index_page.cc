/*
 * Writes one index page: a table of thumbnails with the button row and the header lines.
 * WriteTemplate calls back for each marker, and the table marker leads through WriteThumbnailTable
 * to WriteThumbnailCell, one call per cell. The cells share settings.values, which each one
 * overwrites, so they have to be filled and written one after the other.
 */
#include "layouts/buttons/index_page.h"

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

constexpr std::array IndexPageMarkers = {
    Marker::TableContent,          Marker::Navigation,
    Marker::HeaderCollectionTitle, Marker::HeaderCollectionDescription,
    Marker::HeaderPhotoTitle,
};

// Half-open range [first, end) of photo numbers. The end may lie past the last photo, so it is no
// proof that a photo exists.
struct PhotoRange {
  long long first;
  long long end;
};

void WriteThumbnailCell(PageWriter& page, StyleSettings& settings,
                        std::span<const PhotoRecord> photos, const PhotoRange& shown, long long g) {
  const int photoCount = static_cast<int>(photos.size());
  // Comes before the range check, so the values move on to cell g even when it stays empty.
  SetIndexCellValues(settings.values, g);
  // Both the album and the page limit a cell. With 10 photos and a last page of [8, 12), cells 8
  // and 9 show photos, and 10 and 11 are empty.
  if (g < 0 || g >= photoCount || g < shown.first || g >= shown.end) {
    page.WriteLine(ThumbEmptyCellLine);
    return;
  }
  const PhotoRecord& photo = photos[g];
  // A sixteen-tile cell comes back expanded already, with an empty title:
  // only its caption shows the title.
  std::string cell = settings.thumb_border_size == 0
                         ? std::string(PlainThumbCell)
                         : FramedThumbnailCell(settings, photo, photoCount, kSharedThumbnailFrame,
                                               FramedThumbCell);
  cell += ThumbCaptionLine;
  cell += '\n';
  // The caption takes its title from the values, so the shortened one must be in place before the
  // cell is expanded.
  settings.values.PhotoTitle =
      ApplyTextLimit(photo.title, settings.text_limit, settings.text_limit_type);
  page.WriteExpanded(std::move(cell));
}

// Rows of table_columns cells; no row after the one that reached the last photo.
void WriteThumbnailTable(PageWriter& page, StyleSettings& settings,
                         std::span<const PhotoRecord> photos, const PhotoRange& shown) {
  long long g = shown.first;
  for (int row = 0; row < settings.table_rows; ++row) {
    page.WriteLine(ThumbRowOpenLine);
    for (int column = 0; column < settings.table_columns; ++column, ++g) {
      WriteThumbnailCell(page, settings, photos, shown, g);
    }
    page.WriteLine(ThumbRowCloseLine);
    // Tested after the row is closed, so a started row is filled up with empty cells. With 10
    // photos and 4 columns from photo 0, g is 4, 8 and 12 after the rows, and the third is the
    // last.
    if (g >= static_cast<long long>(photos.size())) break;
  }
}

}  // namespace

void WriteIndexPage(StyleSettings& settings, std::span<const PhotoRecord> photos,
                    const std::string& pagePath, int first, int end, int pageIndex, int pageCount) {
  WritePage(pagePath, settings, [&](PageWriter& page) {
    // Index pages lie in the album root, so this prefix needs no step up.
    const std::string buttonPrefix = JoinLink({kAdvancedFolder, ""});
    WriteTemplate(
        page, IndexPageTemplate, MarkerTest::AfterExpansion, IndexPageMarkers, [&](Marker marker) {
          switch (marker) {
            case Marker::TableContent:
              WriteThumbnailTable(page, settings, photos, {first, end});
              break;
            case Marker::Navigation:
              ButtonNavigationRow(page, {true, pageIndex, pageCount}, buttonPrefix, HomeLinkLine());
              break;
            default:
              WriteHeaderMarker(page, settings, marker, kHeaderLines);
          }
        });
  });
}

}  // namespace album::buttons

/*
 * Writes one index page by walking a template and filling its markers: the thumbnail table, the
 * button row with the home link, and the header lines. The table counts its cells row by row from
 * the page's first photo. A photo's cell puts its values into the shared settings and is expanded
 * from them before the next cell overwrites them, so the order of these steps matters.
 */
#include "layouts/buttons/button_index_page.h"

#include <array>

#include "core/frames.h"
#include "core/page_writer.h"
#include "core/shared_strings.h"
#include "core/template_engine.h"
#include "core/text_navigation.h"
#include "layouts/buttons/button_lines.h"
#include "layouts/buttons/button_navigation.h"
#include "layouts/index/index_pages.h"

namespace album::buttons {

namespace {

// The index page tests its lines after expansion, in this order.
constexpr std::array kMarkerOrder = {
    Marker::kTableContent,          Marker::kNavigation,
    Marker::kHeaderCollectionTitle, Marker::kHeaderCollectionDescription,
    Marker::kHeaderPhotoTitle,
};

// Half-open: `end` is the first photo not shown.
struct PhotoRange {
  long long first;
  long long end;
};

void WriteThumbnailCell(PageWriter& page, StyleSettings& settings,
                        std::span<const PhotoRecord> photos, const PhotoRange& shown, long long g) {
  const ButtonPageTexts& texts = kPageTexts;
  const int photoCount = static_cast<int>(photos.size());
  index::SetIndexCellValues(settings.values, g);
  // Positions past the page's range or the last photo still take a cell, which keeps the row at
  // full width.
  if (g < 0 || g >= photoCount || g < shown.first || g >= shown.end) {
    page.WriteLine(texts.empty_cell_line);
    return;
  }
  const PhotoRecord& photo = photos[g];
  // A sixteen-tile cell comes back expanded already, with an empty title:
  // only its caption shows the title.
  std::string cell = settings.thumb_border_size == 0
                         ? std::string(texts.plain_thumb_cell)
                         : FramedThumbnailCell(settings, photo, photoCount, texts.thumb_frames,
                                               texts.framed_thumb_cell);
  cell += texts.caption_line;
  cell += '\n';
  // Set after the frame is built but before the expansion below, which fills the caption and a
  // plain cell's alt text from this shortened title.
  settings.values.PhotoTitle =
      ApplyTextLimit(photo.title, settings.text_limit, settings.text_limit_type);
  page.WriteExpanded(std::move(cell));
}

// Rows of table_columns cells; no row after the one that reached the last photo.
void WriteThumbnailTable(PageWriter& page, StyleSettings& settings,
                         std::span<const PhotoRecord> photos, const PhotoRange& shown) {
  long long g = shown.first;
  for (int row = 0; row < settings.table_rows; ++row) {
    page.WriteLine(kPageTexts.row_open_line);
    for (int column = 0; column < settings.table_columns; ++column, ++g) {
      WriteThumbnailCell(page, settings, photos, shown, g);
    }
    page.WriteLine(kPageTexts.row_close_line);
    // Tested only after a full row: with 10 photos in 4 columns from photo 0, the third row covers
    // 8 to 11, leaves g at 12 and ends the table.
    if (g >= static_cast<long long>(photos.size())) break;
  }
}

}  // namespace

WriteStatus WriteIndexPage(StyleSettings& settings, std::span<const PhotoRecord> photos,
                           const FileAt& pagePath, int first, int end, int pageIndex,
                           int pageCount) {
  const ButtonPageTexts& texts = kPageTexts;
  return WritePage(pagePath, settings, [&](PageWriter& page) {
    // The button cells append names such as first.jpg directly to this prefix, so it has to end in
    // the separator.
    const std::string buttonPrefix = JoinLink({kAdvancedFolder, ""});
    WriteTemplate(page, texts.index_page_template, MarkerTest::kAfterExpansion, kMarkerOrder,
                  [&](Marker marker) {
                    switch (marker) {
                      case Marker::kTableContent:
                        WriteThumbnailTable(page, settings, photos, {first, end});
                        break;
                      case Marker::kNavigation:
                        ButtonNavigationRow(
                            page, texts.navigation, {true, pageIndex, pageCount}, buttonPrefix,
                            HomeLinkLine(texts.home_link_head, texts.home_link_tail));
                        break;
                      default:
                        WriteHeaderMarker(page, settings, marker, texts.header_lines);
                    }
                  });
  });
}

}  // namespace album::buttons

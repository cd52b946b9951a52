#include "layouts/text/text_index_page.h"

#include <array>
#include <string>

#include "core/frames.h"
#include "core/page_writer.h"
#include "core/template_engine.h"
#include "layouts/index/index_pages.h"
#include "layouts/text/page_navigation.h"
#include "layouts/text/text_lines.h"

namespace album::text {

namespace {

// The index page tests its lines after expansion, in this order.
constexpr std::array kMarkerOrder = {
    Marker::kTableContent,          Marker::kNavigation,
    Marker::kHeaderCollectionTitle, Marker::kHeaderCollectionDescription,
    Marker::kHeaderPhotoTitle,
};

// The cell of photo `g`, expanded, with its caption.
std::string PhotoCell(StyleSettings& settings, std::span<const PhotoRecord> photos, int g) {
  const TextPageTexts& texts = kPageTexts;
  const PhotoRecord& photo = photos[g];
  const int photoCount = static_cast<int>(photos.size());
  std::string cell;
  if (settings.thumb_border_size == 0) {
    cell = std::string(texts.thumb_cell_open_line) + std::string(texts.plain_thumb_cell);
  } else {
    cell = FramedThumbnailCell(settings, photo, photoCount, texts.thumb_frames,
                               texts.framed_thumb_cell);
  }
  cell += texts.caption_line;
  settings.values.PhotoTitle =
      ApplyTextLimit(photo.title, settings.text_limit, settings.text_limit_type);
  settings.ExpandPlaceholders(cell);
  return cell;
}

// Rows of `table_columns` cells from photo `first` on, `table_rows` at most.
// The table ends at the album's last photo: its row gets neither empty cells
// nor its closing line, and no row follows it.
void WriteThumbnailTable(PageWriter& page, StyleSettings& settings,
                         std::span<const PhotoRecord> photos, int first) {
  const int photoCount = static_cast<int>(photos.size());
  int g = first;
  for (int row = 0; row < settings.table_rows; ++row) {
    page.WriteLine(kPageTexts.row_open_line);
    for (int column = 0; column < settings.table_columns; ++column) {
      index::SetIndexCellValues(settings.values, g);
      if (g >= photoCount) return;
      page.WriteLine(PhotoCell(settings, photos, g));
      ++g;
    }
    if (g >= photoCount) return;
    page.WriteLine(kPageTexts.row_close_line);
  }
}

}  // namespace

WriteStatus WriteIndexPage(StyleSettings& settings, std::span<const PhotoRecord> photos,
                           const FileAt& pagePath, int first, int /*end*/, int pageIndex,
                           int pageCount) {
  return WritePage(pagePath, settings, [&](PageWriter& page) {
    WriteTemplate(page, kPageTexts.index_page_template, MarkerTest::kAfterExpansion, kMarkerOrder,
                  [&](Marker marker) {
                    switch (marker) {
                      case Marker::kTableContent:
                        WriteThumbnailTable(page, settings, photos, first);
                        break;
                      case Marker::kNavigation:
                        WritePageNavigation(page, true, pageIndex, pageCount, false);
                        break;
                      default:
                        WriteHeaderMarker(page, settings, marker, kPageTexts.header_lines);
                        break;
                    }
                  });
  });
}

}  // namespace album::text

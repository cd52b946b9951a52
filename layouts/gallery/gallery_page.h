// The photo page of the gallery albums (stripalbum, sidealbum): a header
// with the description, the photo title and the numbered navigation, the
// window of thumbnails around the photo and the main image. The layouts
// differ only in their texts and frames, so one writer serves both.
#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "core/album_builder.h"
#include "core/frames.h"
#include "core/page_writer.h"
#include "core/text_navigation.h"

namespace album::gallery {

// The photos [first, end) a page's thumbnail table shows: a table's worth
// starting half a table before the current photo, held inside the album.
// Empty when the table has no cells; its rows still count on from `first`,
// which a negative cell count can put at the album's end.
struct ThumbWindow {
  int first = 0;
  int end = 0;

  friend bool operator==(const ThumbWindow&, const ThumbWindow&) = default;
};

constexpr ThumbWindow ComputeThumbWindow(int photoIndex, int photoCount, int tableRows,
                                         int tableColumns) {
  // In 64 bits: an absurd table must not overflow. A start beyond the album
  // ends the table like one at its end, so it is held there.
  const long long perPage = static_cast<long long>(tableRows) * tableColumns;
  const long long first = std::clamp(std::min(photoIndex - perPage / 2, photoCount - perPage), 0LL,
                                     static_cast<long long>(photoCount));
  if (tableRows <= 0 || tableColumns <= 0) {
    return {static_cast<int>(first), static_cast<int>(first)};
  }
  const long long end = std::min(first + perPage, static_cast<long long>(photoCount));
  return {static_cast<int>(first), static_cast<int>(end)};
}

// What one gallery layout writes. Frames and cells are placed as in
// FramedThumbnailCell and MainImageBlock.
struct GalleryPageTexts {
  LineArray page_template;
  HeaderLines header_lines;
  TextNavigationTexts navigation;

  std::string_view row_open_line;
  std::string_view row_close_line;
  // Written before every cell of a row and after its last; empty for none.
  std::string_view spacer_cell_line;
  std::string_view empty_cell_line;
  std::string_view plain_thumb_cell;
  std::string_view framed_thumb_cell;
  std::string_view caption_line;
  std::string_view cell_end;
  FrameArrays thumb_frames;
  // Whether the thumbnail size a sixteen-tile cell restores is formatted
  // again; when not, the frame's reduced size stays in the placeholder
  // values until something formats them next.
  bool formats_restored_thumbnail_size;

  std::string_view plain_image_cell;
  std::string_view framed_image_cell;
  FrameArrays image_frames;
};

// Writes the page of photo `photoIndex` of `photos` at `pagePath`, from
// `texts`; skipped when the page cannot be opened. The values a page sets in
// `settings` (photo values, sizes of the last frame, the raised table width)
// stay there.
WriteStatus WriteGalleryPage(StyleSettings& settings, std::span<const PhotoRecord> photos,
                             const GalleryPageTexts& texts, const FileAt& pagePath, int photoIndex);

}  // namespace album::gallery

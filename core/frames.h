// Framing a main image or a thumbnail in the border tiles: the sizes the
// frame shows, kept in the settings, and the frame's HTML around a cell.
#pragma once

#include <string>
#include <string_view>

#include "core/page_writer.h"
#include "core/photo_record.h"
#include "core/shared_lines.h"
#include "core/style_settings.h"

namespace album {

// The pieces of one frame kind. The cell stands between top8 and bottom8 in
// the eight-tile frame, between left16 and right16 in the sixteen-tile one.
struct FrameArrays {
  LineArray top8;
  LineArray bottom8;
  LineArray top16;
  LineArray left16;
  LineArray right16;
  LineArray bottom16;
};

// The thumbnail frame made of the shared pieces alone.
inline constexpr FrameArrays kSharedThumbnailFrame = {
    .top8 = ThumbFrame8Top,
    .bottom8 = ThumbFrame8Bottom,
    .top16 = ThumbFrame16Top,
    .left16 = ThumbFrame16Left,
    .right16 = ThumbFrame16Right,
    .bottom16 = ThumbFrame16Bottom,
};

// The main-image frame of a page in the pages folder: the layout's own tops,
// the shared rest.
constexpr FrameArrays SharedImageFrame(LineArray top8, LineArray top16) {
  return {.top8 = top8,
          .bottom8 = ImageFrame8Bottom,
          .top16 = top16,
          .left16 = ImageFrame16Left,
          .right16 = ImageFrame16Right,
          .bottom16 = ImageFrame16Bottom};
}

// a + b held to the int range, so absurd configured sizes cannot overflow.
// A negative `b` subtracts.
int SaturatingAdd(long long a, long long b);

// The main-image block of a photo page, already expanded: the page writes it
// followed by a line feed (PageWriter::WriteLine). With a zero border it is
// `plainCell`; otherwise the frame around `framedCell`, after the frame's
// sizes are set in the settings (the image size, reduced by both borders in
// a sixteen-tile frame) and formatted.
std::string MainImageBlock(StyleSettings& settings, const PhotoRecord& photo, int photoCount,
                           const FrameArrays& frame, std::string_view plainCell,
                           std::string_view framedCell);

// A framed thumbnail cell. Raises `table_width` to fit the frame (measured
// with the thumbnail width the settings held before this cell), takes the
// photo's thumbnail size into the settings and formats it. A sixteen-tile
// cell is expanded at once, with joints of the regulated border and the
// photo values current now; the thumbnail size is then restored and, unless
// `reformatAfterRestore` is false, formatted again. An eight-tile cell is
// returned unexpanded.
std::string FramedThumbnailCell(StyleSettings& settings, const PhotoRecord& photo, int photoCount,
                                const FrameArrays& frame, std::string_view framedCell,
                                bool reformatAfterRestore = true);

}  // namespace album

/*
 * Wraps a main image or a thumbnail cell in its border tiles. The settings act as shared working
 * state: each function writes the sizes the frame needs into them, formats them as template
 * values, and then expands the cell's placeholders or leaves that to the caller. Formatting
 * therefore has to follow every size change and come before expansion.
 */
#include "core/frames.h"

#include <algorithm>
#include <climits>

namespace album {

// The sum is formed in 64 bits and then clamped: 2147483647 plus 20 stays 2147483647 instead of
// wrapping.
int SaturatingAdd(long long a, long long b) {
  return static_cast<int>(std::clamp<long long>(a + b, INT_MIN, INT_MAX));
}

namespace {

// "\n", the frame's top, the cell, the frame's bottom.
std::string FrameAround(const FrameArrays& frame, bool sixteenTiles, std::string_view cell) {
  std::string block = "\n";
  if (sixteenTiles) {
    AppendLines(block, frame.top16);
    AppendLines(block, frame.left16);
    block += cell;
    AppendLines(block, frame.right16);
    AppendLines(block, frame.bottom16);
  } else {
    AppendLines(block, frame.top8);
    block += cell;
    AppendLines(block, frame.bottom8);
  }
  return block;
}

}  // namespace

std::string MainImageBlock(StyleSettings& settings, const PhotoRecord& photo, int photoCount,
                           const FrameArrays& frame, std::string_view plainCell,
                           std::string_view framedCell) {
  std::string block;
  if (settings.thumb_border_size == 0) {
    block = plainCell;
  } else {
    const bool sixteenTiles = settings.frame_style().UsesSixteenTiles();
    // The joints of a sixteen-tile frame take a border's length from each side.
    const long long inset = sixteenTiles ? 2LL * settings.thumb_border_size : 0;
    // With a border of 10, a 600 x 400 photo gives 580 x 380 in a sixteen-tile frame and stays 600
    // x 400 in an eight-tile one.
    settings.image_width = SaturatingAdd(photo.image_width, -inset);
    settings.image_height = SaturatingAdd(photo.image_height, -inset);
    block = FrameAround(frame, sixteenTiles, framedCell);
    settings.FormatTemplateValues(photoCount);
  }
  settings.ExpandPlaceholders(block);
  return block;
}

std::string FramedThumbnailCell(StyleSettings& settings, const PhotoRecord& photo, int photoCount,
                                const FrameArrays& frame, std::string_view framedCell,
                                bool reformatAfterRestore) {
  const int border = settings.thumb_border_size;
  // Must run before `thumb_width` is overwritten below. The maximum means the table width only
  // grows from cell to cell.
  settings.table_width =
      std::max(settings.table_width, SaturatingAdd(settings.thumb_width, 2LL * border));
  settings.thumb_width = photo.thumb_width;
  settings.thumb_height = photo.thumb_height;
  settings.FormatTemplateValues(photoCount);

  if (!settings.frame_style().UsesSixteenTiles()) {
    return FrameAround(frame, false, framedCell);
  }
  // The joints shrink for small thumbnails, so the frame stays as wide as the
  // thumbnail plus both borders.
  const int regulation = std::min({border, settings.thumb_width / 3, settings.thumb_height / 3});
  // A border of 20 on a 120 x 45 thumbnail is held to 15, a third of the height, which leaves 90 x
  // 15 between the joints.
  settings.border_size_regulation = regulation;
  settings.thumb_width = SaturatingAdd(photo.thumb_width, -2LL * regulation);
  settings.thumb_height = SaturatingAdd(photo.thumb_height, -2LL * regulation);
  settings.FormatTemplateValues(photoCount);
  std::string cell = FrameAround(frame, true, framedCell);
  // Expanded now, while the reduced sizes are the formatted ones; the restore below would
  // otherwise put the full size into the frame.
  settings.ExpandPlaceholders(cell);
  settings.thumb_width = photo.thumb_width;
  settings.thumb_height = photo.thumb_height;
  // When this is skipped, the formatted values still describe the reduced size until the next
  // formatting.
  if (reformatAfterRestore) settings.FormatTemplateValues(photoCount);
  return cell;
}

}  // namespace album

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "core/album_builder.h"
#include "core/platform/imaging.h"

namespace album {
namespace {

// Truncation toward zero, held to the int range so that an absurd box
// cannot overflow (such sizes make no image anyway).
int Truncate(double value) {
  constexpr double kLowest = std::numeric_limits<int>::lowest();
  constexpr double kHighest = std::numeric_limits<int>::max();
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::trunc(std::clamp(value, kLowest, kHighest)));
}

// The target tw x th and the top-left source part cw x ch drawn onto it.
struct Placement {
  int targetWidth;
  int targetHeight;
  int cropWidth;
  int cropHeight;
};

enum ThumbType { kStretch = 0, kFit = 1, kFill = 2 };

// Ratios in double precision, every conversion to an integer truncated.
Placement PlaceInBox(int thumbType, int sourceWidth, int sourceHeight, int boxWidth,
                     int boxHeight) {
  const double ratioX = static_cast<double>(boxWidth) / sourceWidth;
  const double ratioY = static_cast<double>(boxHeight) / sourceHeight;
  switch (thumbType) {
    case kFit: {
      const double ratio = ratioY <= ratioX ? ratioY : ratioX;
      return {Truncate(sourceWidth * ratio), Truncate(sourceHeight * ratio), sourceWidth,
              sourceHeight};
    }
    case kFill: {
      const double ratio = ratioY < ratioX ? ratioX : ratioY;
      const double inverse = 1 / ratio;
      return {boxWidth, boxHeight, Truncate(boxWidth * inverse), Truncate(boxHeight * inverse)};
    }
    default:
      return {boxWidth, boxHeight, sourceWidth, sourceHeight};
  }
}

// Styles whose frame tiles are blended give the image a ring of background.
bool HasBackgroundRing(int thumbStyle) {
  return FrameStyle(thumbStyle).HasBackgroundRing();
}

}  // namespace

void AlbumBuilder::RenderPhoto(int photoIndex, const std::string& outPath, bool asThumbnail) {
  PhotoRecord& photo = photos[photoIndex];
  try {
    const SourceImage source = SourceImage::Open(photo.path);
    int boxWidth = source.width();
    int boxHeight = source.height();
    if (asThumbnail) {
      boxWidth = settings.thumb_width;
      boxHeight = settings.thumb_height;
    } else {
      photo.image_width = source.width();
      photo.image_height = source.height();
    }
    const Placement placement =
        PlaceInBox(settings.thumb_type, source.width(), source.height(), boxWidth, boxHeight);
    if (asThumbnail) {
      // Recorded before anything is drawn: the pages use it even when no
      // file comes of it.
      photo.thumb_width = placement.targetWidth;
      photo.thumb_height = placement.targetHeight;
    }
    const ScaledDrawing drawing{.width = placement.targetWidth,
                                .height = placement.targetHeight,
                                .cropWidth = placement.cropWidth,
                                .cropHeight = placement.cropHeight,
                                .background = OpaqueColor(settings.thumb_back_color),
                                .ring = HasBackgroundRing(settings.thumb_style)};
    SaveScaledJpeg(source, drawing, outPath, std::max(settings.photo_quality, kPhotoQualityFloor));
  } catch (const std::exception&) {
    // The caller sees only a missing file; the sizes recorded so far stay.
  }
}

}  // namespace album

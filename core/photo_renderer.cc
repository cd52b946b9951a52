#include "core/photo_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

#include "core/platform/imaging.h"
#include "core/platform/process_limits.h"
#include "core/platform/shrunk_picture.h"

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

enum ThumbType { kStretch = 0, kFit = 1, kFill = 2 };

// Ratios in double precision, every conversion to an integer truncated.
Placement PlaceInBox(int thumbType, int sourceWidth, int sourceHeight, int boxWidth,
                     int boxHeight) {
  const double ratioX = static_cast<double>(boxWidth) / sourceWidth;
  const double ratioY = static_cast<double>(boxHeight) / sourceHeight;
  switch (thumbType) {
    case kFit: {
      const double ratio = ratioY <= ratioX ? ratioY : ratioX;
      // A sliver of a picture (1 x 500, say) still gets a pixel on its short
      // side in a box of any size.
      const int least = boxWidth > 0 && boxHeight > 0 ? 1 : 0;
      return {std::max(Truncate(sourceWidth * ratio), least),
              std::max(Truncate(sourceHeight * ratio), least), sourceWidth, sourceHeight};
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

// A main image shows the whole source at its own size.
Placement MainPlacement(int thumbType, const SourceImage& source) {
  return PlaceInBox(thumbType, source.width(), source.height(), source.width(), source.height());
}

// A sample of a width x height picture for the thumbnail `drawing`; none
// when shrinking first would not help or the picture holds no whole cell
// (the thumbnail is then rendered alone). Throws ImagingError, a shortage,
// when the sample cannot be held: a thumbnail rendered alone instead would
// come out in other bytes.
std::unique_ptr<ShrunkPicture> SampleFor(const ScaledDrawing& drawing, int width, int height) {
  const int factor = ShrinkFactorFor(drawing);
  if (factor < 2 || drawing.cropWidth <= 0 || drawing.cropHeight <= 0) return nullptr;
  try {
    return std::make_unique<ShrunkPicture>(width, height, factor);
  } catch (const ImagingError& error) {
    if (error.status() == WriteStatus::kShortOfResources) throw;
    return nullptr;
  } catch (const std::bad_alloc&) {
    throw ImagingError("out of memory for a sample", WriteStatus::kShortOfResources);
  }
}

}  // namespace

PhotoRenderer::PhotoRenderer(const StyleSettings& settings, RenderRoom* room)
    : thumb_width_(settings.thumb_width),
      thumb_height_(settings.thumb_height),
      thumb_type_(settings.thumb_type),
      frame_style_(settings.frame_style()),
      thumb_back_color_(settings.thumb_back_color),
      photo_quality_(settings.photo_quality),
      room_(room) {}

Footprint PhotoRenderer::FootprintOf(const PhotoRecord& photo, bool withThumbnail) const {
  const SourceImage image = SourceImage::Open(photo.path);
  const Footprint oneDecode = OneDecodeFootprint(image, withThumbnail);
  if (!withThumbnail) return oneDecode;
  // Where the sample cannot give it, the thumbnail is rendered on its own
  // afterwards, from a source of the same size decoded as this one or
  // lighter (a main image: a plain JPEG, upright).
  return Larger(oneDecode, image.FootprintOf(ThumbnailDrawing(image)));
}

Footprint PhotoRenderer::OneDecodeFootprint(const SourceImage& image, bool withThumbnail) const {
  const Footprint main = image.FootprintOf(Drawing(MainPlacement(thumb_type_, image)));
  if (!withThumbnail) return main;
  const ScaledDrawing thumbnail = ThumbnailDrawing(image);
  const int factor = ShrinkFactorFor(thumbnail);
  if (factor < 2) return main;
  // The sample lives through the main image and the thumbnail drawn from it.
  const Footprint sample =
      BytesFootprint(ShrunkPicture::BytesAtMost(image.width(), image.height(), factor));
  return Larger(main + sample,
                sample + HeldPictureFootprint(image.width() / factor, image.height() / factor,
                                              thumbnail.width, thumbnail.height));
}

ScaledDrawing PhotoRenderer::ThumbnailDrawing(const SourceImage& image) const {
  return Drawing(
      PlaceInBox(thumb_type_, image.width(), image.height(), thumb_width_, thumb_height_));
}

void PhotoRenderer::Admit(const Footprint& footprint,
                          std::optional<RenderRoom::Grant>& grant) const {
  grant.reset();
  // Not started at all where it does not fit: no library is left to fail
  // half way.
  const auto shortage = [] {
    return ImagingError("no room for the render", WriteStatus::kShortOfResources);
  };
  if (room_ == nullptr) {
    // A render on its own takes what the limits leave now.
    if (!FitsIn(footprint, {AddressSpaceHeadroom(), MemoryGroupHeadroom()})) throw shortage();
    return;
  }
  std::optional<RenderRoom::Grant> granted = room_->Reserve(footprint);
  if (!granted) throw shortage();
  grant.emplace(std::move(*granted));
}

ScaledDrawing PhotoRenderer::Drawing(const Placement& placement) const {
  return {.width = placement.targetWidth,
          .height = placement.targetHeight,
          .cropWidth = placement.cropWidth,
          .cropHeight = placement.cropHeight,
          .background = OpaqueColor(thumb_back_color_),
          .ring = frame_style_.HasBackgroundRing()};
}

int PhotoRenderer::Quality() const {
  return std::max(photo_quality_, kPhotoQualityFloor);
}

Placement PhotoRenderer::ThumbnailPlacement(PhotoRecord& photo, int width, int height) const {
  const Placement placement = PlaceInBox(thumb_type_, width, height, thumb_width_, thumb_height_);
  // Recorded before anything is drawn: the pages use it even when no file
  // comes of it.
  photo.thumb_width = placement.targetWidth;
  photo.thumb_height = placement.targetHeight;
  return placement;
}

WriteStatus PhotoRenderer::Render(PhotoRecord& photo, const FileAt& outPath,
                                  bool asThumbnail) const {
  return RenderFrom(photo, photo.path, outPath, asThumbnail);
}

WriteStatus PhotoRenderer::RenderFrom(PhotoRecord& photo, const FileAt& sourcePath,
                                      const FileAt& outPath, bool asThumbnail) const {
  try {
    const SourceImage source = SourceImage::Open(sourcePath);
    Placement placement{};
    if (asThumbnail) {
      placement = ThumbnailPlacement(photo, source.width(), source.height());
    } else {
      photo.image_width = source.width();
      photo.image_height = source.height();
      placement = MainPlacement(thumb_type_, source);
    }
    const ScaledDrawing drawing = Drawing(placement);
    std::optional<RenderRoom::Grant> grant;
    Admit(source.FootprintOf(drawing), grant);
    SaveScaledJpeg(source, drawing, outPath, Quality());
    return WriteStatus::kWritten;
  } catch (const ImagingError& error) {
    // A missing file; the sizes recorded so far stay.
    return error.status();
  }
}

PhotoOutcome PhotoRenderer::RenderMainAndThumbnail(PhotoRecord& photo, const FileAt& mainPath,
                                                   const FileAt& thumbnailPath,
                                                   ThumbnailSource source) const {
  const bool wantsThumbnail = !thumbnailPath.name().empty();
  std::unique_ptr<ShrunkPicture> sample;
  ScaledDrawing thumbnail;
  PhotoOutcome outcome;
  // The main image as written now: pinned to the file, so that reading it
  // back reads this run's file or nothing.
  FileAt writtenMain;
  // Held through the main image and the thumbnail drawn from its sample.
  std::optional<RenderRoom::Grant> grant;
  try {
    const SourceImage image = SourceImage::Open(photo.path);
    photo.image_width = image.width();
    photo.image_height = image.height();
    Admit(OneDecodeFootprint(image, wantsThumbnail), grant);
    const ScaledDrawing main = Drawing(MainPlacement(thumb_type_, image));
    if (wantsThumbnail) {
      // The main image has the source's size, so both thumbnail sources
      // place alike. Recorded only once the thumbnail's own turn comes.
      thumbnail = ThumbnailDrawing(image);
      sample = SampleFor(thumbnail, image.width(), image.height());
    }
    if (sample) {
      writtenMain = SaveScaledJpeg(image, main, mainPath, Quality(), *sample,
                                   source == ThumbnailSource::kMainImage ? SamplePoint::kAsWritten
                                                                         : SamplePoint::kUnderRing);
    } else {
      writtenMain = SaveScaledJpeg(image, main, mainPath, Quality());
    }
    outcome.main_image = WriteStatus::kWritten;
  } catch (const ImagingError& error) {
    // As Render: a missing file, the sizes recorded so far.
    outcome.main_image = error.status();
  }
  if (source == ThumbnailSource::kMainImage) photo.SetPath(mainPath);
  if (!wantsThumbnail) return outcome;
  // A photo short of a resource is rendered again whole, or not at all: a
  // thumbnail made some other way now would differ from the one it gets.
  if (outcome.main_image == WriteStatus::kShortOfResources) {
    outcome.thumbnail = WriteStatus::kShortOfResources;
    return outcome;
  }
  const bool mainWritten = outcome.main_image == WriteStatus::kWritten;
  // Scaled from the main image, a thumbnail comes from the one written now
  // or from nothing: a file standing at its path otherwise is an earlier
  // album's. The photo then has no thumbnail, as one whose source cannot
  // be read, and no thumbnail size.
  if (source == ThumbnailSource::kMainImage && !mainWritten) {
    outcome.thumbnail = WriteStatus::kLeftOut;
    return outcome;
  }
  if (sample == nullptr || !sample->complete()) {
    // Admitted on its own, from the main image read back (none, should
    // another file have been put in its place since) or from the source.
    grant.reset();
    outcome.thumbnail =
        RenderFrom(photo, source == ThumbnailSource::kMainImage ? writtenMain : photo.path,
                   thumbnailPath, true);
    return outcome;
  }
  ThumbnailPlacement(photo, photo.image_width, photo.image_height);
  try {
    SaveScaledJpeg(*sample, thumbnail, thumbnailPath, Quality());
    outcome.thumbnail = WriteStatus::kWritten;
  } catch (const ImagingError& error) {
    // A missing file; the size stays recorded.
    outcome.thumbnail = error.status();
  }
  return outcome;
}

}  // namespace album

// Rendering a photo's main image and thumbnail with the style values taken
// once, so that renders can run on other threads while pages are written.
#pragma once

#include <optional>
#include <string>

#include "core/photo_record.h"
#include "core/platform/file_at.h"
#include "core/platform/render_footprint.h"
#include "core/platform/write_status.h"
#include "core/render_room.h"
#include "core/style_settings.h"

namespace album {

struct ScaledDrawing;
class SourceImage;

// The target tw x th of a render and the top-left source part cw x ch drawn
// onto it.
struct Placement {
  int targetWidth;
  int targetHeight;
  int cropWidth;
  int cropHeight;
};

// What became of a photo's main image and thumbnail (kLeftOut when no
// thumbnail was asked for).
struct PhotoOutcome {
  WriteStatus main_image = WriteStatus::kLeftOut;
  WriteStatus thumbnail = WriteStatus::kLeftOut;

  bool short_of_resources() const {
    return main_image == WriteStatus::kShortOfResources ||
           thumbnail == WriteStatus::kShortOfResources;
  }
};

// What a photo's thumbnail is scaled from.
enum class ThumbnailSource {
  kMainImage,  // the main image just rendered, which becomes the photo's path
  kSource,     // the photo's own source; its path stays
};

class PhotoRenderer {
 public:
  // Takes the values a render reads: the thumbnail box, type and style, the
  // background colour and the quality. With a room, each decode first
  // reserves its decoded picture in it.
  explicit PhotoRenderer(const StyleSettings& settings, RenderRoom* room = nullptr);

  // The most RenderMainAndThumbnail of `photo` may take of the process, with
  // a thumbnail or without; throws ImagingError as SourceImage::Open does.
  Footprint FootprintOf(const PhotoRecord& photo, bool withThumbnail) const;

  // AlbumBuilder::RenderPhoto with these values; what became of the file.
  WriteStatus Render(PhotoRecord& photo, const FileAt& outPath, bool asThumbnail) const;

  // The main image at `mainPath` and, unless `thumbnailPath` is empty, the
  // thumbnail, with the sizes recorded as two Render calls would make them
  // (with kMainImage, the photo's path set to `mainPath` between them), from
  // one decode of the source. The thumbnail may differ from such a second
  // render only by the rounding of its pixels; where one decode cannot give
  // it (a source that fails while it is decoded, a thumbnail nearly as big
  // as the picture), it comes from that second render. With kSource, a main
  // image the system refused still gives its thumbnail from the one decode,
  // so the same photo always makes the same thumbnail. With kMainImage, the
  // thumbnail comes only from the main image this call wrote, read back as
  // that very file: where none was written (refused, left out), or another
  // file stands in its place by the time it is read, the thumbnail is left
  // out (kLeftOut) and no thumbnail size is recorded, whatever stands at
  // `mainPath`. A photo short of a resource makes no thumbnail (both are
  // kShortOfResources), to be rendered again whole.
  PhotoOutcome RenderMainAndThumbnail(PhotoRecord& photo, const FileAt& mainPath,
                                      const FileAt& thumbnailPath, ThumbnailSource source) const;

 private:
  // Render, from `sourcePath` instead of the photo's path.
  WriteStatus RenderFrom(PhotoRecord& photo, const FileAt& sourcePath, const FileAt& outPath,
                         bool asThumbnail) const;
  // The main image and, with a thumbnail, the sample it is drawn from.
  Footprint OneDecodeFootprint(const SourceImage& image, bool withThumbnail) const;
  ScaledDrawing ThumbnailDrawing(const SourceImage& image) const;
  // Waits for the room that `footprint` takes and holds it in `grant`;
  // throws ImagingError, a shortage, when it does not fit even alone. No
  // room, nothing to wait for.
  void Admit(const Footprint& footprint, std::optional<RenderRoom::Grant>& grant) const;
  ScaledDrawing Drawing(const Placement& placement) const;
  int Quality() const;
  // Places the thumbnail of a width x height picture and records its size.
  Placement ThumbnailPlacement(PhotoRecord& photo, int width, int height) const;

  int thumb_width_;
  int thumb_height_;
  int thumb_type_;
  FrameStyle frame_style_;
  int thumb_back_color_;
  int photo_quality_;
  RenderRoom* room_;
};

}  // namespace album

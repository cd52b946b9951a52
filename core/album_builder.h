// The run object: the settings and the photos of one run, and the
// operations every layout calls on them.
#pragma once

#include <string>
#include <vector>

#include "core/photo_record.h"
#include "core/platform/file_at.h"
#include "core/platform/write_status.h"
#include "core/style_settings.h"

namespace album {

// Owns the settings and the photos. One per run; never copied. Each
// operation hands its work to the unit that owns it.
class AlbumBuilder {
 public:
  AlbumBuilder();  // brings the imaging library up (once per process)
  AlbumBuilder(const AlbumBuilder&) = delete;
  AlbumBuilder& operator=(const AlbumBuilder&) = delete;

  StyleSettings settings;
  std::vector<PhotoRecord> photos;

  int PhotoCount() const { return static_cast<int>(photos.size()); }

  // Reads the configuration file into `settings` and `photos`
  // (core/configuration.h). False when the file cannot be opened as a
  // configuration.
  bool LoadConfiguration(const std::string& configPath);

  // Writes photo `photoIndex` as a JPEG file: the main image at source size,
  // or the thumbnail in the configured box, both upright by the source's
  // EXIF orientation. Records the (upright) sizes in its record.
  // An image that cannot be made is simply missing; the result says why
  // (core/photo_renderer.h).
  WriteStatus RenderPhoto(int photoIndex, const FileAt& outPath, bool asThumbnail);

  // Writes frame tile `tile` (0 ... 15) of the configured style as a JPEG
  // file (core/border_tiles.h); what became of it.
  WriteStatus RenderBorderTile(const FileAt& outPath, int tile) const;
};

}  // namespace album

// The configuration vocabulary and the run's state, both ways: a
// configuration file is loaded into the settings and the photos, and the
// result file is written from them in the same vocabulary. The style
// mapping (the 35 `style` attributes and their fields) serves both.
#pragma once

#include <string>
#include <vector>

#include "core/config_document.h"
#include "core/photo_record.h"
#include "core/style_settings.h"

namespace album {

// Reads the configuration file: the collection texts into `settings`, one
// record per photo into `photos` (relative paths resolved under the images
// folder beside the file), then the style. False when the file cannot be
// opened as a configuration or its collection cannot be read; `photos` is
// then as it was. AlbumBuilder::LoadConfiguration calls this.
bool LoadConfiguration(const std::string& configPath, StyleSettings& settings,
                       std::vector<PhotoRecord>& photos);

// Reads the 35 style attributes of a loaded document into `settings`; an
// absent attribute, or a number without digits, leaves its field as it is.
// Always true.
bool ReadStyle(ConfigDocument& document, StyleSettings& settings);

// Appends the `style` element with the 35 attributes of `settings` to a
// document being built. False at the first failed write.
bool WriteStyle(ConfigDocument& document, const StyleSettings& settings);

// The result file of a run: the collection, one element per photo whose
// `path` holds the photo's index, and the style.
class ResultDocument {
 public:
  // Starts the document with its collection element.
  bool Begin(const StyleSettings& settings);
  // Appends one photo element for each of `photos` in turn, its `path` the
  // index and its `title` the photo's, as far as appending succeeds: the
  // number of elements appended. A failed attribute is not reported here:
  // it leaves the document failed, so the next element or Finish fails.
  // The elements read nothing that rendering changes, so a generator learns
  // first how far its photo loop gets.
  int AddPhotos(const std::vector<PhotoRecord>& photos);
  // Appends the style element and saves the file as `resultFile`.
  bool Finish(const StyleSettings& style, const FileAt& resultFile);

 private:
  void SetPhotoAttributes(int photoIndex, const PhotoRecord& photo);

  ConfigDocument document_;
};

}  // namespace album

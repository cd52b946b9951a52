// Loading the configuration file into the settings and the photos, and the
// mapping between the `style` element and the settings in both directions.
#pragma once

#include <string>
#include <vector>

#include "core/photo_record.h"
#include "core/style_settings.h"

namespace album {

class ConfigDocument;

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

}  // namespace album

// The generator of the gallery albums (stripalbum, sidealbum): one page per
// photo in the album root, the first one "index.htm", and no index pages.
// The layouts differ only in the page writer it calls.
#pragma once

#include <span>
#include <string>

#include "core/album_builder.h"

namespace album::gallery {

// Writes the page of photo `photoIndex` of `photos` at `pagePath`; changes
// the page values and frame sizes in `settings`.
using PhotoPageWriter = WriteStatus (*)(StyleSettings& settings,
                                        std::span<const PhotoRecord> photos, const FileAt& pagePath,
                                        int photoIndex);

// Folders, tiles, then every photo's element, main image and thumbnail
// (both from the source, always), then every page, then the result file
// with the style as loaded. False when the result document could not be
// built or saved, or when the system refused a file or folder of the album;
// false too, with nothing written, when a photo's source is a file the run
// would replace.
bool GenerateGalleryAlbum(AlbumBuilder& builder, const std::string& outputPath,
                          PhotoPageWriter writePhotoPage);

}  // namespace album::gallery

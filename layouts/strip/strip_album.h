// stripalbum: one page per photo with the description and numbered
// navigation in a header, a window of thumbnails around the photo and the
// main image below it.
#pragma once

#include <span>
#include <string>

#include "core/album_builder.h"

namespace album::strip {

// Writes the page of photo `photoIndex` of `photos` at `pagePath`. Leaves
// the page values, the last frame's sizes and a raised table width in
// `settings`.
WriteStatus WritePhotoPage(StyleSettings& settings, std::span<const PhotoRecord> photos,
                           const FileAt& pagePath, int photoIndex);

// Writes the whole album beside `outputPath` under the gallery generator.
// False when it was not written whole, as AlbumGenerator (core/entry.h) says.
bool GenerateAlbum(AlbumBuilder& builder, const std::string& outputPath, bool makeThumbnails);

}  // namespace album::strip

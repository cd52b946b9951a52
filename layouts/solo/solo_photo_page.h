// The page of one photo of the solo album: the description, the numbered
// navigation, the main image (plain or framed) and the photo's title.
#pragma once

#include <string>

#include "core/album_builder.h"

namespace album::solo {

// Writes the page of photo `photoIndex` (of `photoCount`) at `pagePath`; a
// page that cannot be opened is skipped. `photo` is the one record it reads,
// so it may run as soon as that photo is rendered. Leaves this photo's
// values, and a framed image's size, in `settings`.
WriteStatus WritePhotoPage(StyleSettings& settings, const PhotoRecord& photo,
                           const FileAt& pagePath, int photoIndex, int photoCount);

}  // namespace album::solo

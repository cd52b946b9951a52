// The page of one photo of the text album: the collection description, the
// text navigation with a link back to the collection, the main image (plain
// or framed) and the photo's title line.
#pragma once

#include <string>

#include "core/album_builder.h"

namespace album::text {

// Writes the page of photo `photoIndex` (of `photoCount`), whose record is
// `photo`, at `pagePath` in the pages folder. Leaves this photo's values,
// and a framed image's size, in `settings`.
WriteStatus WritePhotoPage(StyleSettings& settings, const PhotoRecord& photo,
                           const FileAt& pagePath, int photoIndex, int photoCount);

}  // namespace album::text

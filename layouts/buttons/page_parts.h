// What both pages of the button album share besides the button row.
#pragma once

#include "core/page_writer.h"
#include "core/shared_lines.h"
#include "layouts/buttons/button_lines.h"

namespace album::buttons {

inline constexpr HeaderLines kHeaderLines = {
    .collection_title = album::HeaderCollectionTitleLine,
    .collection_description = album::HeaderCollectionDescriptionLine,
    .photo_title = HeaderPhotoTitleLine,
};

}  // namespace album::buttons

// What the pages of the albums with index pages (buttonalbum, textalbum)
// share: how the photos divide into index pages, and the page values of a
// photo page and of an index page's cell.
#pragma once

#include "core/photo_record.h"
#include "core/style_settings.h"

namespace album::index {

// How the photos divide into index pages: `per_page` photos on each of
// `page_count` pages; one page with every photo when the table has no size.
struct IndexPagination {
  int per_page;
  int page_count;
};
IndexPagination PaginateIndex(int photoCount, int tableColumns, int tableRows);

// The page values of photo `photoIndex` on its page in the pages folder: its
// numbers, the main image one folder up, the whole title.
void SetPhotoPageValues(TemplateValues& values, int photoIndex, const PhotoRecord& photo);

// The page values of table position `g` on an index page, set for every cell
// (an empty one too): the thumbnail, the photo page, and no title yet.
void SetIndexCellValues(TemplateValues& values, long long g);

}  // namespace album::index

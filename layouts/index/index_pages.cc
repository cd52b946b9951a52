#include "layouts/index/index_pages.h"

#include <algorithm>
#include <climits>

#include "core/shared_strings.h"
#include "core/template_engine.h"

namespace album::index {

IndexPagination PaginateIndex(int photoCount, int tableColumns, int tableRows) {
  if (tableColumns <= 0 || tableRows <= 0) return {photoCount, 1};
  // In 64 bits: an absurd table must not overflow. A page never holds more
  // photos than exist, so clamping the page size changes nothing shown.
  const long long perPage = static_cast<long long>(tableColumns) * tableRows;
  const long long pageCount = (photoCount + perPage - 1) / perPage;
  return {static_cast<int>(std::min<long long>(perPage, INT_MAX)), static_cast<int>(pageCount)};
}

void SetPhotoPageValues(TemplateValues& values, int photoIndex, const PhotoRecord& photo) {
  SetPhotoIndexValues(values, photoIndex);
  values.PhotoPath = JoinLink({"..", kImagesFolder, values.PhotoFileIndex + ".jpg"});
  values.PhotoTitle = photo.title;
}

void SetIndexCellValues(TemplateValues& values, long long g) {
  SetPhotoIndexValues(values, g);
  values.PhotoPath = JoinLink({kThumbsFolder, values.PhotoFileIndex + ".jpg"});
  values.PhotoPage = JoinLink({kPagesFolder, values.PhotoFileIndex + ".htm"});
  values.PhotoTitle.clear();
}

}  // namespace album::index

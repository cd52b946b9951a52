#include "core/album_files.h"

#include <string>

#include "core/index_album_generator.h"
#include "core/shared_strings.h"
#include "core/template_engine.h"

namespace album {
namespace {

// The last step of `path`: the name of the file in its folder.
std::string_view FileName(std::string_view path) {
  return path.substr(path.rfind(kPathSeparator) + 1);
}

}  // namespace

AlbumShape IndexAlbumShape(const AlbumBuilder& builder, bool thumbnails,
                           std::span<const std::string_view> navigationImages) {
  const int photoCount = builder.PhotoCount();
  return {.photo_count = photoCount,
          .thumbnails = thumbnails,
          .photo_pages = true,
          .root_pages =
              PaginateIndex(photoCount, builder.settings.table_columns, builder.settings.table_rows)
                  .page_count,
          .navigation_images = navigationImages};
}

AlbumShape OnePagePerPhotoInRoot(int photoCount) {
  return {.photo_count = photoCount,
          .thumbnails = true,
          .photo_pages = false,
          .root_pages = photoCount,
          .navigation_images = {}};
}

AlbumFiles::AlbumFiles(const AlbumPaths& paths, const AlbumShape& shape) {
  const int count = shape.photo_count;
  for (int i = 0; i < count; ++i) {
    files_.insert(paths.NumberedImage(kImagesFolder, i));
    if (shape.thumbnails) files_.insert(paths.NumberedImage(kThumbsFolder, i));
    if (shape.photo_pages) files_.insert(paths.FileIn(kPagesFolder, PageFileName(false, i, count)));
  }
  for (int p = 0; p < shape.root_pages; ++p) {
    files_.insert(paths.RootFile(PageFileName(true, p, shape.root_pages)));
  }
  for (int tile = 0; tile < kBorderTileCount; ++tile) {
    files_.insert(paths.NumberedImage(kBorderFolder, tile));
  }
  for (const std::string_view button : shape.navigation_images) {
    files_.insert(paths.FileIn(kAdvancedFolder, button));
  }
  files_.insert(paths.RootFile(FileName(paths.output_path())));
}

}  // namespace album

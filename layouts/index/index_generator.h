// The generator of the albums with index pages (buttonalbum, textalbum):
// one page per photo in the pages folder, then index pages of thumbnails in
// the album root. The layouts differ only in their page writers and in
// whether they draw navigation buttons.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/album_builder.h"

namespace album::index {

// A layout's part of the album. The page writers change the settings they
// are handed (the page values, frame sizes) and read the photos.
struct IndexAlbumLayout {
  // Called with the advanced folder, after the folders are made and before
  // anything else is written; null for a layout without button images.
  // What became of the buttons, the worst of their statuses.
  WriteStatus (*write_navigation_images)(const AlbumBuilder& builder, const FileAt& folder);
  // The page of photo `photoIndex` of `photoCount`, whose record is `photo`.
  WriteStatus (*write_photo_page)(StyleSettings& settings, const PhotoRecord& photo,
                                  const FileAt& pagePath, int photoIndex, int photoCount);
  // Index page `pageIndex` of `pageCount`, showing the photos [first, end).
  WriteStatus (*write_index_page)(StyleSettings& settings, std::span<const PhotoRecord> photos,
                                  const FileAt& pagePath, int first, int end, int pageIndex,
                                  int pageCount);
  // The names of the files write_navigation_images writes; none without it.
  std::span<const std::string_view> navigation_image_names;
};

// With the album folder held (ClaimAlbum): folders, buttons, tiles, per
// photo its element, main image, thumbnail (scaled from the main image,
// when asked) and page, then the result file, then the index pages. False
// when the result document could not be built or saved (no index page is
// written then), or when the system refused a file or folder of the album.
// False too, with nothing written, when a photo's source is a file the run
// would replace.
bool GenerateIndexAlbum(AlbumBuilder& builder, const std::string& outputPath, bool makeThumbnails,
                        const IndexAlbumLayout& layout);

}  // namespace album::index

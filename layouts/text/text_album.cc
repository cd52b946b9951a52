/*
 * Describes the text album as a table of page writers and leaves the run to the index album
 * generator, whose result goes back to the caller unchanged, so a false from it is reported as
 * such.
 */
#include "layouts/text/text_album.h"

#include "layouts/index/index_generator.h"
#include "layouts/text/text_index_page.h"
#include "layouts/text/text_photo_page.h"

namespace album::text {

bool GenerateAlbum(AlbumBuilder& builder, const std::string& outputPath, bool makeThumbnails) {
  // The same album as with buttons, minus the button images.
  static constexpr index::IndexAlbumLayout kLayout = {
      .write_navigation_images = nullptr,
      .write_photo_page = WritePhotoPage,
      .write_index_page = WriteIndexPage,
      .navigation_image_names = {},
  };
  return index::GenerateIndexAlbum(builder, outputPath, makeThumbnails, kLayout);
}

}  // namespace album::text

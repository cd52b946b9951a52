/*
 * Hands the button layout's page writers, navigation images and their names to the shared index
 * album generator, and returns that generator's result unchanged.
 */
#include "layouts/buttons/button_album.h"

#include "layouts/buttons/button_index_page.h"
#include "layouts/buttons/button_photo_page.h"
#include "layouts/buttons/navigation_buttons.h"
#include "layouts/index/index_generator.h"

namespace album::buttons {

bool GenerateAlbum(AlbumBuilder& builder, const std::string& outputPath, bool makeThumbnails) {
  // Static storage, so the table stays valid however long the generator refers to it.
  static constexpr index::IndexAlbumLayout kLayout = {
      .write_navigation_images = WriteNavigationImages,
      .write_photo_page = WritePhotoPage,
      .write_index_page = WriteIndexPage,
      .navigation_image_names = kNavigationImageNames,
  };
  return index::GenerateIndexAlbum(builder, outputPath, makeThumbnails, kLayout);
}

}  // namespace album::buttons

/*
 * Ties this layout's kPageTexts to the shared gallery code: GenerateAlbum passes WritePhotoPage to
 * the gallery generator, which calls it for the photos once all their images are rendered.
 */
#include "layouts/side/side_album.h"

#include "layouts/side/side_lines.h"
#include "layouts/strip/gallery_generator.h"
#include "layouts/strip/gallery_page.h"

namespace album::side {

WriteStatus WritePhotoPage(StyleSettings& settings, std::span<const PhotoRecord> photos,
                           const std::string& pagePath, int photoIndex) {
  return gallery::WriteGalleryPage(settings, photos, kPageTexts, pagePath, photoIndex);
}

bool GenerateAlbum(AlbumBuilder& builder, const std::string& outputPath, bool /*makeThumbnails*/) {
  return gallery::GenerateGalleryAlbum(builder, outputPath, WritePhotoPage);
}

}  // namespace album::side

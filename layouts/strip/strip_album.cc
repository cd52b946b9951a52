/*
 * Ties this layout's kPageTexts to the shared gallery code: GenerateAlbum passes WritePhotoPage to
 * the gallery generator as its page writer, and makeThumbnails has no effect.
 */
#include "layouts/strip/strip_album.h"

#include "layouts/gallery/gallery_generator.h"
#include "layouts/gallery/gallery_page.h"
#include "layouts/strip/strip_lines.h"

namespace album::strip {

WriteStatus WritePhotoPage(StyleSettings& settings, std::span<const PhotoRecord> photos,
                           const FileAt& pagePath, int photoIndex) {
  return gallery::WriteGalleryPage(settings, photos, kPageTexts, pagePath, photoIndex);
}

bool GenerateAlbum(AlbumBuilder& builder, const std::string& outputPath, bool /*makeThumbnails*/) {
  return gallery::GenerateGalleryAlbum(builder, outputPath, WritePhotoPage);
}

}  // namespace album::strip

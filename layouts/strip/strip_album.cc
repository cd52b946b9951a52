#include "layouts/strip/strip_album.h"

#include "core/shared_lines.h"
#include "layouts/strip/gallery_generator.h"
#include "layouts/strip/gallery_page.h"
#include "layouts/strip/strip_lines.h"

namespace album::strip {
namespace {

// The thumbnail frames take two pieces of this layout's own.
constexpr gallery::GalleryPageTexts kPageTexts{
    .page_template = PhotoPageTemplate,
    .header_description_line = HeaderCollectionDescriptionLine,
    .header_photo_title_line = HeaderPhotoTitleLine,
    .navigation = {.font_open_line = NavFontOpenLine,
                   .home_link_head = NavHomeLinkStart,
                   .home_link_tail = NavHomeLinkEnd,
                   .back_start = {},
                   .back_end = {},
                   .indent = NavIndent,
                   .link_start = NavLinkStart,
                   .prev_end = NavPrevEnd,
                   .number_end = NavNumberEnd,
                   .next_end = NavNextEnd,
                   .current_page = NavCurrentPage,
                   .ellipsis = NavEllipsis,
                   .font_close_line = NavFontCloseLine},
    .row_open_line = ThumbRowOpenLine,
    .row_close_line = ThumbRowCloseLine,
    .spacer_cell_line = {},
    .empty_cell_line = ThumbEmptyCellLine,
    .plain_thumb_cell = PlainThumbCell,
    .framed_thumb_cell = FramedThumbCell,
    .caption_line = ThumbCaptionLine,
    .cell_end = ThumbCellEnd,
    .thumb_frames = {.top8 = ThumbFrame8Top,
                     .bottom8 = album::ThumbFrame8Bottom,
                     .top16 = album::ThumbFrame16Top,
                     .left16 = ThumbFrame16Left,
                     .right16 = album::ThumbFrame16Right,
                     .bottom16 = album::ThumbFrame16Bottom},
    .formats_restored_thumbnail_size = true,
    .plain_image_cell = PlainImageCell,
    .framed_image_cell = FramedImageCell,
    .image_frames = {.top8 = ImageFrame8Top,
                     .bottom8 = ImageFrame8Bottom,
                     .top16 = ImageFrame16Top,
                     .left16 = ImageFrame16Left,
                     .right16 = ImageFrame16Right,
                     .bottom16 = ImageFrame16Bottom},
};

}  // namespace

void WritePhotoPage(StyleSettings& settings, std::span<const PhotoRecord> photos,
                    const std::string& pagePath, int photoIndex) {
  gallery::WriteGalleryPage(settings, photos, kPageTexts, pagePath, photoIndex);
}

bool GenerateAlbum(AlbumBuilder& builder, const std::string& outputPath, bool /*makeThumbnails*/) {
  return gallery::GenerateGalleryAlbum(builder, outputPath, WritePhotoPage);
}

}  // namespace album::strip

/*
 * Writes one gallery page: a window of thumbnails, the main image, numbered navigation and header
 * lines. GalleryPage fixes the window when it is built; Write then sets the current photo's values
 * and lets WriteTemplate call WriteMarkerBlock for each marker. settings.values is the state
 * shared by all steps: the thumbnail cells overwrite it, so the current photo's values are put
 * back after the table.
 */
#include "layouts/gallery/gallery_page.h"

#include <array>

#include "core/shared_strings.h"
#include "core/template_engine.h"

namespace album::gallery {
namespace {

// Pages linked on each side of the current one.
constexpr int kPageNumberRadius = 4;

// Tested after expansion, so a marker a value brings into a line counts too.
constexpr std::array kMarkerOrder{
    Marker::kTableContent,
    Marker::kTableMainImage,
    Marker::kNavigation,
    Marker::kHeaderCollectionTitle,
    Marker::kHeaderCollectionDescription,
    Marker::kHeaderPhotoTitle,
};

// folder/N.jpg, relative to the album root where every page lies.
std::string ImageLink(std::string_view folder, const std::string& fileIndex) {
  return JoinLink({folder, fileIndex + ".jpg"});
}

// Holds references to the page, the settings and the texts and owns none of them, so an object
// must not outlive the call that made it.
class GalleryPage {
 public:
  // The window is worked out once, here. For 20 photos in one row of 5, photo 10 gives min(10 - 2,
  // 15) = 8 and the window [8, 13), while photo 19 gives min(17, 15) = 15 and [15, 20). The photo
  // index must be a valid one, as it is later used on the photos without a check.
  GalleryPage(PageWriter& page, StyleSettings& settings, std::span<const PhotoRecord> photos,
              const GalleryPageTexts& texts, int photoIndex)
      : page_(page),
        settings_(settings),
        photos_(photos),
        texts_(texts),
        photo_index_(photoIndex),
        photo_count_(static_cast<int>(photos.size())),
        window_(ComputeThumbWindow(photoIndex, photo_count_, settings_.table_rows,
                                   settings_.table_columns)) {}

  void Write() {
    SetCurrentPhotoValues();
    WriteTemplate(page_, texts_.page_template, MarkerTest::kAfterExpansion, kMarkerOrder,
                  [this](Marker marker) { WriteMarkerBlock(marker); });
  }

 private:
  void SetCurrentPhotoValues() {
    TemplateValues& values = settings_.values;
    SetPhotoIndexValues(values, photo_index_);
    // PhotoFileIndex must already belong to this photo, so the index values are set first.
    values.PhotoPath = ImageLink(kImagesFolder, values.PhotoFileIndex);
    values.PhotoTitle = photos_[photo_index_].title;
  }

  void WriteMarkerBlock(Marker marker) {
    switch (marker) {
      case Marker::kTableContent:
        WriteThumbnailTable();
        // The cells leave the values of the last thumbnail behind. Without this reset, the
        // template lines after the table would show that photo's title and path.
        SetCurrentPhotoValues();
        break;
      case Marker::kTableMainImage:
        page_.WriteLine(MainImageBlock(settings_, photos_[photo_index_], photo_count_,
                                       texts_.image_frames, texts_.plain_image_cell,
                                       texts_.framed_image_cell));
        break;
      case Marker::kNavigation:
        // The gallery's photo pages carry the index page names, hence index_pages is true although
        // each shows one photo.
        WriteTextNavigation(page_, texts_.navigation,
                            {.index_pages = true,
                             .current = photo_index_,
                             .count = photo_count_,
                             .radius = kPageNumberRadius,
                             .with_back_link = false});
        break;
      default:
        WriteHeaderMarker(page_, settings_, marker, texts_.header_lines);
    }
  }

  // Rows of the table from the window's first photo on; the table ends with
  // the row that reaches the album's last photo, its remaining cells empty.
  void WriteThumbnailTable() {
    long long position = window_.first;
    for (int row = 0; row < settings_.table_rows; ++row) {
      page_.WriteLine(texts_.row_open_line);
      for (int column = 0; column < settings_.table_columns; ++column) {
        WriteSpacer();
        WriteThumbnailCell(position++);
      }
      // Closes the row's spacing: 3 columns get 4 spacers, one before each cell and this one. A
      // row without cells gets none.
      if (settings_.table_columns > 0) WriteSpacer();
      page_.WriteLine(texts_.row_close_line);
      // With 7 photos in rows of 3 from photo 0, position is 3, 6 and 9 after the rows, so the
      // third row is the last and ends in two empty cells.
      if (position >= photo_count_) break;
    }
  }

  void WriteSpacer() {
    if (!texts_.spacer_cell_line.empty()) page_.WriteExpandedLine(texts_.spacer_cell_line);
  }

  // The order matters, because the title changes on the way: it is cleared, set in full while the
  // thumbnail is built, then shortened before the caption is expanded.
  void WriteThumbnailCell(long long position) {
    TemplateValues& values = settings_.values;
    SetPhotoIndexValues(values, position);
    values.PhotoPath = ImageLink(kThumbsFolder, values.PhotoFileIndex);
    // The position can run past the album in the last row; such a cell gets no page link. Below
    // photo_count_ it fits an int, so the cast loses nothing.
    values.PhotoPage =
        position < photo_count_ ? PageFileName(true, static_cast<int>(position), photo_count_) : "";
    values.PhotoTitle.clear();
    // ComputeThumbWindow keeps the window between 0 and the photo count, so a position that passes
    // this test is a valid index into photos_.
    if (position < window_.first || position >= window_.end) {
      page_.WriteLine(texts_.empty_cell_line);
      return;
    }

    const PhotoRecord& photo = photos_[static_cast<size_t>(position)];
    values.PhotoTitle = photo.title;
    std::string cell = ThumbnailOf(photo);
    cell += texts_.caption_line;
    values.PhotoTitle =
        ApplyTextLimit(photo.title, settings_.text_limit, settings_.text_limit_type);
    // A sixteen-tile frame was expanded already, with the complete title;
    // the rest of the cell shows the limited one.
    settings_.ExpandPlaceholders(cell);
    cell += texts_.cell_end;
    page_.WriteLine(cell);
  }

  std::string ThumbnailOf(const PhotoRecord& photo) {
    // A plain cell comes back with its placeholders unfilled and relies on WriteThumbnailCell to
    // expand it.
    if (settings_.thumb_border_size == 0) return std::string(texts_.plain_thumb_cell);
    return FramedThumbnailCell(settings_, photo, photo_count_, texts_.thumb_frames,
                               texts_.framed_thumb_cell, texts_.formats_restored_thumbnail_size);
  }

  PageWriter& page_;
  StyleSettings& settings_;
  const std::span<const PhotoRecord> photos_;
  const GalleryPageTexts& texts_;
  const int photo_index_;
  // Must stay declared before window_, whose initialiser reads it: members are initialised in the
  // order of declaration.
  const int photo_count_;
  const ThumbWindow window_;
};

}  // namespace

WriteStatus WriteGalleryPage(StyleSettings& settings, std::span<const PhotoRecord> photos,
                             const GalleryPageTexts& texts, const FileAt& pagePath,
                             int photoIndex) {
  return WritePage(pagePath, settings, [&](PageWriter& page) {
    GalleryPage(page, settings, photos, texts, photoIndex).Write();
  });
}

}  // namespace album::gallery

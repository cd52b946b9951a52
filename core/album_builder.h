// The state of one run: the style, the collection texts, the photos and the
// formatted placeholder values the page writers fill their templates from.
#pragma once

#include <string>
#include <vector>

namespace album {

class ConfigDocument;

// The texts placeholders expand to, in the order the engine knows them.
// `PhotoFileIndex` has no placeholder: page writers build file names from it.
struct TemplateValues {
  std::string BackColor;
  std::string TableWidth;
  std::string TableHeight;
  std::string TableSpacing;
  std::string TablePadding;
  std::string TableBorderSize;
  std::string TableBorderStyle;
  std::string TableBackColor;
  std::string TableItemBackColor;
  std::string FontColor;
  std::string FontSize1;
  std::string FontSize2;
  std::string FontSize3;
  std::string FontSize4;
  std::string FontSize5;
  std::string PhotoIndex;
  std::string PhotoFileIndex;
  std::string PhotoPath;
  std::string PhotoPage;
  std::string PhotoTitle;
  std::string PhotoCount;
  std::string PhotoBorderColor;
  std::string THUMB_WIDTH;
  std::string THUMB_HEIGHT;
  std::string IMAGE_WIDTH;
  std::string IMAGE_HEIGHT;
  std::string BORDER_SIZE;
  std::string BORDER_SIZE_REGULATION;

  friend bool operator==(const TemplateValues&, const TemplateValues&) = default;
};

// The configured style (the 35 `style` attributes), the collection texts and
// the values of the page being written. Colours are COLORREF integers:
// 0x00BBGGRR, red in the low byte.
struct StyleSettings {
  std::string preset_version;
  std::string preset_name;
  std::string preset_desc;
  std::string preset_builder;
  std::string collection_title;
  std::string collection_desc;
  std::string font_name;
  int font_color = 0;
  int font_size1 = 0;
  int font_size2 = 0;
  int font_size3 = 0;
  int font_size4 = 0;
  int font_size5 = 0;
  int photo_quality = 0;
  int photo_width = 0;
  int photo_height = 0;
  int back_color = 0;
  int table_columns = 0;
  int table_rows = 0;
  int table_width = 0;
  int table_height = 0;
  int table_spacing = 0;
  int table_padding = 0;
  int table_back_color = 0;
  int table_border_size = 0;
  int table_border_style = 0;
  int table_border_color = 0;
  int table_item_back_color = 0;
  int thumb_type = 0;
  int thumb_style = 0;
  int thumb_width = 0;
  int thumb_height = 0;
  int thumb_border_size = 0;
  int border_size_regulation = 0;
  int thumb_border_color = 0;
  int thumb_back_color = 0;
  int text_limit = 0;
  int text_limit_type = 0;
  int image_width = 0;
  int image_height = 0;
  TemplateValues values;

  // Formats the style fields and `photoCount` into `values`; the five page
  // values (PhotoIndex, PhotoFileIndex, PhotoPath, PhotoPage, PhotoTitle)
  // are left alone.
  void FormatTemplateValues(int photoCount);

  // Replaces the placeholders of `line` in their fixed order. Throws
  // PageOverflow (core/page_bound.h) as soon as the line would pass twice
  // the page bound, which even the line rule could not bring back under it.
  void ExpandPlaceholders(std::string& line) const;

  // Reads the 35 style attributes of a loaded document; an absent attribute
  // leaves its field as it is. Always true.
  bool ReadStyle(ConfigDocument& document);

  // Appends the `style` element with the 35 attributes to a document being
  // built. False at the first failed write.
  bool WriteStyle(ConfigDocument& document) const;

  friend bool operator==(const StyleSettings&, const StyleSettings&) = default;
};

// One photo of the collection.
struct PhotoRecord {
  std::string path;  // the file the renderer opens, stored unescaped
  std::string title;
  int image_width = 0;  // sizes as rendered; 0 until a render records them
  int image_height = 0;
  int thumb_width = 0;
  int thumb_height = 0;

  void SetPath(std::string newPath) { path = std::move(newPath); }
};

// The run object: owns the settings and the photos, loads the configuration
// and renders images. One per run; never copied.
class AlbumBuilder {
 public:
  AlbumBuilder();  // brings the imaging library up (once per process)
  AlbumBuilder(const AlbumBuilder&) = delete;
  AlbumBuilder& operator=(const AlbumBuilder&) = delete;

  StyleSettings settings;
  std::vector<PhotoRecord> photos;

  int PhotoCount() const { return static_cast<int>(photos.size()); }

  // Reads the configuration file into `settings` and `photos`. False when the
  // file cannot be opened as a configuration.
  bool LoadConfiguration(const std::string& configPath);

  // Writes photo `photoIndex` as a JPEG file: the main image at source size,
  // or the thumbnail in the configured box, both upright by the source's
  // EXIF orientation. Records the (upright) sizes in its record.
  // Never reports failure: an image that cannot be made is simply missing.
  void RenderPhoto(int photoIndex, const std::string& outPath, bool asThumbnail);

  // Writes frame tile `tile` (0 ... 15) of the configured style as a JPEG file.
  void RenderBorderTile(const std::string& outPath, int tile) const;
};

}  // namespace album

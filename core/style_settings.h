// The run's settings: the configured style, the collection texts, the values
// of the page being written and the formatted placeholder texts.
#pragma once

#include <string>

#include "core/frame_style.h"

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

// JPEG quality floors: `photo_quality` is raised to at least these.
inline constexpr int kPhotoQualityFloor = 85;  // main images and thumbnails
inline constexpr int kTileQualityFloor = 95;   // frame tiles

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

  // `thumb_style` as a frame style.
  FrameStyle frame_style() const { return FrameStyle(thumb_style); }

  // The template engine's work on these settings (core/template_engine.h):
  // formatting the style fields and `photoCount` into `values`, and
  // expanding the placeholders of a line.
  void FormatTemplateValues(int photoCount);
  void ExpandPlaceholders(std::string& line) const;

  // The two halves of the style mapping (core/configuration.h): reading the
  // `style` element of a loaded document, and appending it to a result
  // document being built.
  bool ReadStyle(ConfigDocument& document);
  bool WriteStyle(ConfigDocument& document) const;

  friend bool operator==(const StyleSettings&, const StyleSettings&) = default;
};

}  // namespace album

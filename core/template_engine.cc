#include "core/template_engine.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/page_bound.h"
#include "core/shared_strings.h"
#include "core/text_search.h"

namespace album {

namespace {

// One expanded line may hold at most twice a page: the line rule can halve
// it ("%%" becomes "%"), and past that the page must pass its bound anyway.
constexpr std::size_t kMaxExpandedBytes = 2 * kMaxPageBytes;

// Replaces every occurrence of `from`, left to right, the first at `first`.
// The search goes on behind each occurrence, so an inserted `to` is never
// searched again. The text is built anew, its size known beforehand.
void ReplaceAll(std::string& text, std::size_t first, const TextSearch& from, std::string_view to) {
  const std::size_t fromSize = from.text().size();
  std::size_t count = 0;
  for (std::size_t pos = first; pos != std::string::npos; pos = from.FindIn(text, pos + fromSize)) {
    ++count;
  }
  if (to.size() > fromSize &&
      count >
          (kMaxExpandedBytes - std::min(text.size(), kMaxExpandedBytes)) / (to.size() - fromSize)) {
    throw PageOverflow();
  }
  std::string replaced;
  replaced.reserve(text.size() - count * fromSize + count * to.size());
  std::size_t start = 0;
  for (std::size_t pos = first; pos != std::string::npos; pos = from.FindIn(text, start)) {
    replaced.append(text, start, pos - start);
    replaced += to;
    start = pos + fromSize;
  }
  replaced.append(text, start);
  text = std::move(replaced);
}

std::string NumberText(int value) {
  return std::to_string(value);
}

// COLORREF order: red in the low byte. The high byte is ignored.
std::string ColourText(int colour) {
  const auto value = static_cast<unsigned>(colour);
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", value & 0xffU, (value >> 8) & 0xffU,
                (value >> 16) & 0xffU);
  return text;
}

// Where a placeholder's value comes from: a formatted template value, or a
// text of the settings read at expansion time.
enum class Source { kValue, kCollectionTitle, kCollectionDescription, kFontName };

struct Placeholder {
  std::string_view name;
  Source source;
  std::string TemplateValues::*value;
};

constexpr Placeholder FromValue(std::string_view name, std::string TemplateValues::*value) {
  return {name, Source::kValue, value};
}
constexpr Placeholder FromSettings(std::string_view name, Source source) {
  return {name, source, nullptr};
}

// The order is part of the output: a value may bring in text that holds a
// later placeholder, which then expands too; an earlier one stays as it is.
constexpr std::array<Placeholder, 30> kPlaceholders = {{
    FromValue("%%BackColor%%", &TemplateValues::BackColor),
    FromSettings("%%CollectionTitle%%", Source::kCollectionTitle),
    FromSettings("%%CollectionDescription%%", Source::kCollectionDescription),
    FromValue("%%TableWidth%%", &TemplateValues::TableWidth),
    FromValue("%%TableHeight%%", &TemplateValues::TableHeight),
    FromValue("%%TableSpacing%%", &TemplateValues::TableSpacing),
    FromValue("%%TablePadding%%", &TemplateValues::TablePadding),
    FromValue("%%TableBorderSize%%", &TemplateValues::TableBorderSize),
    FromValue("%%TableBorderStyle%%", &TemplateValues::TableBorderStyle),
    FromValue("%%TableBackColor%%", &TemplateValues::TableBackColor),
    FromValue("%%TableItemBackColor%%", &TemplateValues::TableItemBackColor),
    FromSettings("%%FontName%%", Source::kFontName),
    FromValue("%%FontColor%%", &TemplateValues::FontColor),
    FromValue("%%FontSize1%%", &TemplateValues::FontSize1),
    FromValue("%%FontSize2%%", &TemplateValues::FontSize2),
    FromValue("%%FontSize3%%", &TemplateValues::FontSize3),
    FromValue("%%FontSize4%%", &TemplateValues::FontSize4),
    FromValue("%%FontSize5%%", &TemplateValues::FontSize5),
    FromValue("%%PhotoIndex%%", &TemplateValues::PhotoIndex),
    FromValue("%%PhotoPath%%", &TemplateValues::PhotoPath),
    FromValue("%%PhotoPage%%", &TemplateValues::PhotoPage),
    FromValue("%%PhotoTitle%%", &TemplateValues::PhotoTitle),
    FromValue("%%PhotoCount%%", &TemplateValues::PhotoCount),
    FromValue("%%PhotoBorderColor%%", &TemplateValues::PhotoBorderColor),
    FromValue("%%BORDER_SIZE%%", &TemplateValues::BORDER_SIZE),
    FromValue("%%BORDER_SIZE_REGULATION%%", &TemplateValues::BORDER_SIZE_REGULATION),
    FromValue("%%THUMB_WIDTH%%", &TemplateValues::THUMB_WIDTH),
    FromValue("%%THUMB_HEIGHT%%", &TemplateValues::THUMB_HEIGHT),
    FromValue("%%IMAGE_WIDTH%%", &TemplateValues::IMAGE_WIDTH),
    FromValue("%%IMAGE_HEIGHT%%", &TemplateValues::IMAGE_HEIGHT),
}};

// The searches for the placeholder names, in the table's order.
const std::vector<TextSearch>& PlaceholderSearches() {
  static const std::vector<TextSearch> kSearches = [] {
    std::vector<TextSearch> built;
    built.reserve(kPlaceholders.size());
    for (const Placeholder& placeholder : kPlaceholders) built.emplace_back(placeholder.name);
    return built;
  }();
  return kSearches;
}

bool IsContinuationByte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xc0U) == 0x80U;
}

// Length of the UTF-8 character starting at `start`: what its lead byte
// announces, cut short where the continuation bytes stop. A byte that
// cannot lead a character counts alone, so any input is walked safely.
std::size_t CharacterLength(std::string_view text, std::size_t start) {
  const auto lead = static_cast<unsigned char>(text[start]);
  std::size_t announced = 1;
  if ((lead & 0xe0U) == 0xc0U) {
    announced = 2;
  } else if ((lead & 0xf0U) == 0xe0U) {
    announced = 3;
  } else if ((lead & 0xf8U) == 0xf0U) {
    announced = 4;
  }
  std::size_t length = 1;
  while (length < announced && start + length < text.size() &&
         IsContinuationByte(text[start + length])) {
    ++length;
  }
  return length;
}

constexpr std::string_view kTruncationMark = "...";
constexpr std::string_view kWrapMark = "<br>";

// The first `keep` bytes and the mark; a cut inside a character moves to
// that character's end.
std::string TruncateTitle(std::string_view title, int limit) {
  const long long keep =
      static_cast<long long>(limit) - static_cast<long long>(kTruncationMark.size());
  std::size_t end = 0;
  while (static_cast<long long>(end) < keep) end += CharacterLength(title, end);
  std::string result(title.substr(0, end));
  result += kTruncationMark;
  return result;
}

// A mark after every byte whose position is above 0 and a multiple of
// `limit`; marks falling inside a character stand at its end.
std::string WrapTitle(std::string_view title, int limit) {
  const auto step = static_cast<std::size_t>(limit);
  std::string result;
  result.reserve(title.size() + (title.size() / step + 1) * kWrapMark.size());
  for (std::size_t start = 0; start < title.size();) {
    const std::size_t end = start + CharacterLength(title, start);
    result += title.substr(start, end - start);
    for (std::size_t position = start; position < end; ++position) {
      if (position > 0 && position % step == 0) result += kWrapMark;
    }
    start = end;
  }
  return result;
}

}  // namespace

void FormatTemplateValues(StyleSettings& settings, int photoCount) {
  TemplateValues& values = settings.values;
  values.BackColor = ColourText(settings.back_color);
  values.TableWidth = NumberText(settings.table_width);
  values.TableHeight = NumberText(settings.table_height);
  values.TableSpacing = NumberText(settings.table_spacing);
  values.TablePadding = NumberText(settings.table_padding);
  values.TableBorderSize = NumberText(settings.table_border_size);
  values.TableBorderStyle = settings.table_border_style == 1
                                ? "bordercolor=\"" + ColourText(settings.table_border_color) + "\""
                                : "";
  values.TableBackColor = ColourText(settings.table_back_color);
  values.TableItemBackColor = ColourText(settings.table_item_back_color);
  values.FontColor = ColourText(settings.font_color);
  values.FontSize1 = NumberText(settings.font_size1);
  values.FontSize2 = NumberText(settings.font_size2);
  values.FontSize3 = NumberText(settings.font_size3);
  values.FontSize4 = NumberText(settings.font_size4);
  values.FontSize5 = NumberText(settings.font_size5);
  values.PhotoCount = NumberText(photoCount);
  values.PhotoBorderColor = ColourText(settings.thumb_border_color);
  values.THUMB_WIDTH = NumberText(settings.thumb_width);
  values.THUMB_HEIGHT = NumberText(settings.thumb_height);
  values.IMAGE_WIDTH = NumberText(settings.image_width);
  values.IMAGE_HEIGHT = NumberText(settings.image_height);
  values.BORDER_SIZE = NumberText(settings.thumb_border_size);
  values.BORDER_SIZE_REGULATION = NumberText(settings.border_size_regulation);
}

void ExpandPlaceholders(const StyleSettings& settings, std::string& line) {
  // Every placeholder starts with "%%", and only a replacement can bring one in.
  if (line.find("%%") == std::string::npos) return;
  const std::vector<TextSearch>& searches = PlaceholderSearches();
  for (std::size_t i = 0; i < kPlaceholders.size(); ++i) {
    const Placeholder& placeholder = kPlaceholders[i];
    const TextSearch& name = searches[i];
    const std::size_t first = name.FindIn(line);
    if (first == std::string::npos) continue;
    switch (placeholder.source) {
      case Source::kValue:
        ReplaceAll(line, first, name, settings.values.*placeholder.value);
        break;
      // The collection texts are escaped only for a line that shows them.
      case Source::kCollectionTitle:
        ReplaceAll(line, first, name, HtmlEscape(settings.collection_title));
        break;
      case Source::kCollectionDescription:
        ReplaceAll(line, first, name, HtmlEscape(settings.collection_desc));
        break;
      case Source::kFontName:
        ReplaceAll(line, first, name, settings.font_name);
        break;
    }
  }
}

// One pass gives what replacing "%", "&", "<", ">" and the quote in turn
// gives: an inserted entity's "&" is never escaped again, and no entity
// holds a sign that a later replacement touches. The line rule turns the
// doubled "%" back into one.
std::string HtmlEscape(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '%':
        escaped += "%%";
        break;
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string PageFileName(bool isIndex, int index, int count) {
  if (index < 0 || index >= count) return {};
  if (!isIndex) return NumberText(index) + ".htm";
  if (index == 0) return "index.htm";
  return "index-" + NumberText(index) + ".htm";
}

std::string JoinLink(std::initializer_list<std::string_view> parts) {
  std::string link;
  for (const std::string_view part : parts) {
    if (!link.empty()) link += kLinkSeparator;
    link += part;
  }
  return link;
}

void SetPhotoIndexValues(TemplateValues& values, long long index) {
  values.PhotoIndex = std::to_string(index + 1);
  values.PhotoFileIndex = std::to_string(index);
}

std::string ApplyTextLimit(std::string_view title, int limit, int limitType) {
  if (limit <= 0 || title.size() <= static_cast<std::size_t>(limit)) return std::string(title);
  // Every int is a value of the enum (its type is int); the ones it does not
  // name fall to the default.
  switch (static_cast<TextLimitType>(limitType)) {
    case TextLimitType::kTruncate:
      return TruncateTitle(title, limit);
    case TextLimitType::kWrap:
      return WrapTitle(title, limit);
    default:
      return std::string(title);
  }
}

}  // namespace album

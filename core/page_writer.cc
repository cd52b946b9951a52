#include "core/page_writer.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/files.h"
#include "core/text_search.h"

namespace album {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What page writers change in the settings: the page values and the sizes
// a frame shows. The collection texts, which may be large, no writer changes.
struct PageState {
  TemplateValues values;
  int thumb_width;
  int thumb_height;
  int table_width;
  int border_size_regulation;
  int image_width;
  int image_height;

  static PageState Of(const StyleSettings& settings) {
    return {settings.values,
            settings.thumb_width,
            settings.thumb_height,
            settings.table_width,
            settings.border_size_regulation,
            settings.image_width,
            settings.image_height};
  }

  void RestoreTo(StyleSettings& settings) && {
    settings.values = std::move(values);
    settings.thumb_width = thumb_width;
    settings.thumb_height = thumb_height;
    settings.table_width = table_width;
    settings.border_size_regulation = border_size_regulation;
    settings.image_width = image_width;
    settings.image_height = image_height;
  }
};

// The search for a marker's text; expanded lines may hold a long title.
const TextSearch& MarkerSearch(Marker marker) {
  static const std::vector<TextSearch> kSearches = [] {
    // Markers count from 0, kHeaderPhotoTitle last.
    constexpr int kMarkerCount = static_cast<int>(Marker::kHeaderPhotoTitle) + 1;
    std::vector<TextSearch> built;
    built.reserve(kMarkerCount);
    for (int m = 0; m < kMarkerCount; ++m) built.emplace_back(MarkerText(static_cast<Marker>(m)));
    return built;
  }();
  return kSearches[static_cast<std::size_t>(marker)];
}

}  // namespace

PageFile::PageFile(const FileAt& path) : path_(path), open_(CanReplaceFile(path)) {
  if (open_) buffer_ = kByteOrderMark;
}

bool PageFile::is_open() const {
  return open_;
}

void PageFile::WritePageText(std::string_view text) {
  if (!open_) return;
  // Plain stretches go in whole; only "%" and the line feed are rewritten.
  // Each sign is searched for anew only once passed, so long stretches cost
  // one scan.
  std::size_t percent = text.find('%');
  std::size_t lineFeed = text.find('\n');
  for (std::size_t start = 0;;) {
    if (percent < start) percent = text.find('%', start);
    if (lineFeed < start) lineFeed = text.find('\n', start);
    const std::size_t special = std::min(percent, lineFeed);
    Append(text.substr(start, special - start));
    if (special == std::string_view::npos) return;
    if (special == lineFeed) {
      Append("\r\n");
      start = special + 1;
    } else {
      // A run of n signs is n / 2 pairs and maybe one alone: (n + 1) / 2 signs.
      const std::size_t end = std::min(text.find_first_not_of('%', special), text.size());
      AppendPercentSigns((end - special + 1) / 2);
      start = end;
    }
  }
}

void PageFile::Append(std::string_view bytes) {
  MakeRoom(bytes.size());
  buffer_ += bytes;
}

void PageFile::AppendPercentSigns(std::size_t count) {
  MakeRoom(count);
  buffer_.append(count, '%');
}

void PageFile::MakeRoom(std::size_t bytes) const {
  if (bytes > kMaxPageBytes - buffer_.size()) throw PageOverflow();
}

WriteStatus PageFile::Close() {
  if (!open_) return WriteStatus::kRefused;
  open_ = false;
  // Whole or not at all: a page that cannot be written leaves the old one.
  const WriteStatus written = ReplaceFile(path_, buffer_);
  buffer_.clear();
  return written;
}

std::string PageWriter::Expanded(std::string text) const {
  settings_.ExpandPlaceholders(text);
  return text;
}

void PageWriter::WriteExpanded(std::string text) {
  file_.WritePageText(Expanded(std::move(text)));
}

void PageWriter::WriteExpandedLine(std::string_view line) {
  WriteLine(Expanded(std::string(line)));
}

// The line feed goes in on its own, sparing a copy of a line that may be
// most of a page: the line rule reads the two texts as it reads them joined.
void PageWriter::WriteLine(std::string_view line) {
  file_.WritePageText(line);
  file_.WritePageText("\n");
}

WriteStatus WritePage(const FileAt& path, StyleSettings& settings,
                      const std::function<void(PageWriter&)>& write) {
  PageFile file(path);
  // A folder or a file that cannot be replaced stands in the way.
  if (!file.is_open()) return WriteStatus::kRefused;
  PageState before = PageState::Of(settings);
  try {
    PageWriter page(file, settings);
    write(page);
  } catch (const PageOverflow&) {
    // As for a page that cannot be opened: nothing written, nothing changed.
    std::move(before).RestoreTo(settings);
    return WriteStatus::kLeftOut;
  }
  return file.Close();
}

void AppendLines(std::string& block, LineArray lines) {
  for (const std::string_view line : lines) {
    block += line;
    block += '\n';
  }
}

std::optional<Marker> FindMarker(std::string_view text, std::span<const Marker> order) {
  for (const Marker marker : order) {
    if (MarkerSearch(marker).FindIn(text) != std::string_view::npos) return marker;
  }
  return std::nullopt;
}

void WriteTemplate(PageWriter& page, LineArray pageTemplate, MarkerTest test,
                   std::span<const Marker> order, const std::function<void(Marker)>& onMarker) {
  for (const std::string_view line : pageTemplate) {
    if (test == MarkerTest::kBeforeExpansion) {
      if (const std::optional<Marker> marker = FindMarker(line, order)) {
        onMarker(*marker);
      } else {
        page.WriteExpandedLine(line);
      }
      continue;
    }
    // The line feed a line gets before expansion can neither form nor split
    // a placeholder or a marker, so it is added when the line is written.
    const std::string expanded = page.Expanded(std::string(line));
    if (const std::optional<Marker> marker = FindMarker(expanded, order)) {
      onMarker(*marker);
    } else {
      page.WriteLine(expanded);
    }
  }
}

void WriteHeaderLine(PageWriter& page, bool shown, std::string_view line) {
  if (shown) page.WriteExpandedLine(line);
}

bool WriteHeaderMarker(PageWriter& page, const StyleSettings& settings, Marker marker,
                       const HeaderLines& lines) {
  switch (marker) {
    case Marker::kHeaderCollectionTitle:
      WriteHeaderLine(page, !settings.collection_title.empty(), lines.collection_title);
      return true;
    case Marker::kHeaderCollectionDescription:
      WriteHeaderLine(page, !settings.collection_desc.empty(), lines.collection_description);
      return true;
    case Marker::kHeaderPhotoTitle:
      WriteHeaderLine(page, !settings.values.PhotoTitle.empty(), lines.photo_title);
      return true;
    case Marker::kNavigation:
    case Marker::kTableContent:
    case Marker::kTableMainImage:
      return false;
  }
  return false;
}

}  // namespace album

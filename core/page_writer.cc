#include "core/page_writer.h"

#include "core/platform/files.h"

namespace album {

PageFile::PageFile(const std::string& path) : path_(path), open_(CanReplaceFile(path)) {}

bool PageFile::is_open() const {
  return open_;
}

void PageFile::WritePageText(std::string_view text) {
  if (!open_) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
      buffer_ += '%';
      ++i;
    } else if (c == '\n') {
      buffer_ += "\r\n";
    } else {
      buffer_ += c;
    }
  }
}

void PageFile::Close() {
  if (!open_) return;
  open_ = false;
  // Whole or not at all: a page that cannot be written leaves the old one.
  (void)ReplaceFile(path_, buffer_);
  buffer_.clear();
}

void PageWriter::WriteExpanded(std::string text) {
  settings_.ExpandPlaceholders(text);
  file_.WritePageText(text);
}

void PageWriter::WriteExpandedLine(std::string_view line) {
  std::string text(line);
  settings_.ExpandPlaceholders(text);
  text += '\n';
  file_.WritePageText(text);
}

void PageWriter::WriteLine(std::string_view line) {
  std::string text(line);
  text += '\n';
  file_.WritePageText(text);
}

void WritePage(const std::string& path, StyleSettings& settings,
               const std::function<void(PageWriter&)>& write) {
  PageFile file(path);
  if (!file.is_open()) return;
  PageWriter page(file, settings);
  write(page);
  file.Close();
}

void AppendLines(std::string& block, LineArray lines) {
  for (const std::string_view line : lines) {
    block += line;
    block += '\n';
  }
}

std::optional<Marker> FindMarker(std::string_view text, std::span<const Marker> order) {
  for (const Marker marker : order) {
    if (text.find(MarkerText(marker)) != std::string_view::npos) return marker;
  }
  return std::nullopt;
}

void WriteTemplate(PageWriter& page, LineArray pageTemplate, MarkerTest test,
                   std::span<const Marker> order, const std::function<void(Marker)>& onMarker) {
  for (const std::string_view line : pageTemplate) {
    if (test == MarkerTest::BeforeExpansion) {
      if (const std::optional<Marker> marker = FindMarker(line, order)) {
        onMarker(*marker);
      } else {
        page.WriteExpandedLine(line);
      }
      continue;
    }
    // The line feed a line gets before expansion can neither form nor split
    // a placeholder or a marker, so it is added when the line is written.
    std::string expanded(line);
    page.settings().ExpandPlaceholders(expanded);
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

bool WriteHeaderMarker(PageWriter& page, Marker marker, const HeaderLines& lines) {
  const StyleSettings& settings = page.settings();
  switch (marker) {
    case Marker::HeaderCollectionTitle:
      WriteHeaderLine(page, !settings.collection_title.empty(), lines.collection_title);
      return true;
    case Marker::HeaderCollectionDescription:
      WriteHeaderLine(page, !settings.collection_desc.empty(), lines.collection_description);
      return true;
    case Marker::HeaderPhotoTitle:
      WriteHeaderLine(page, !settings.values.PhotoTitle.empty(), lines.photo_title);
      return true;
    case Marker::Navigation:
    case Marker::TableContent:
    case Marker::TableMainImage:
      return false;
  }
  return false;
}

}  // namespace album

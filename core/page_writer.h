// The machinery every page writer shares: a page file written under the
// line rule, expansion of template text, marker tests and line arrays.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/album_builder.h"
#include "core/page_bound.h"
#include "core/platform/file_at.h"
#include "core/platform/write_status.h"
#include "core/shared_strings.h"

namespace album {

using LineArray = std::span<const std::string_view>;

// A page file. It begins with the UTF-8 byte-order mark, the one label of
// the encoding that changes no line of the page and that browsers honour
// over a server's missing charset. Text goes through the line rule: "%%"
// becomes "%", every line feed reaches the disk as CR LF. The page is kept
// in memory and replaces the file at `path` whole when it is closed, so a
// page is either whole or absent; one that is never closed writes nothing.
class PageFile {
 public:
  // Open when a file can be made at `path`: its folder exists and takes new
  // files, and no folder or unwritable file stands there.
  explicit PageFile(const FileAt& path);
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;

  bool is_open() const;
  // Throws PageOverflow when the page would pass kMaxPageBytes.
  void WritePageText(std::string_view text);
  // Replaces the file with the page; what became of it.
  WriteStatus Close();

 private:
  void Append(std::string_view bytes);
  void AppendPercentSigns(std::size_t count);
  // Throws PageOverflow unless `bytes` more fit under the bound.
  void MakeRoom(std::size_t bytes) const;

  FileAt path_;
  bool open_;
  std::string buffer_;
};

// Writes one page from template text, expanding it with the run's settings.
// It only reads them and keeps no copy: the layout code that drives it
// changes them between lines (photo values, frame sizes), and each line shows
// the values as they stand when it is written.
class PageWriter {
 public:
  PageWriter(PageFile& file, const StyleSettings& settings) : file_(file), settings_(settings) {}

  // `text` with its placeholders expanded.
  std::string Expanded(std::string text) const;
  // Expands `text` and writes it as it stands (line feeds included).
  void WriteExpanded(std::string text);
  // Expands `line` and writes it followed by a line feed.
  void WriteExpandedLine(std::string_view line);
  // Writes `line` unexpanded, followed by a line feed.
  void WriteLine(std::string_view line);

 private:
  PageFile& file_;
  const StyleSettings& settings_;
};

// Opens the page at `path` and hands it to `write`; what became of the page.
// A page that cannot be opened is skipped (kRefused): `write` does not run
// and the settings stay untouched. A page that passes kMaxPageBytes is
// skipped too (kLeftOut): `write` stops there, the page is not written (a
// file at `path` stays as it was) and the page state `write` changed in the
// settings (the template values and the frame sizes) is put back.
WriteStatus WritePage(const FileAt& path, StyleSettings& settings,
                      const std::function<void(PageWriter&)>& write);

// Appends every element of `lines`, each followed by a line feed.
void AppendLines(std::string& block, LineArray lines);

// The first marker of `order` whose text occurs anywhere in `text`.
std::optional<Marker> FindMarker(std::string_view text, std::span<const Marker> order);

// Whether a page template's lines are tested for markers as stored or after
// their placeholders are expanded (a marker brought in by a value then counts).
enum class MarkerTest { kBeforeExpansion, kAfterExpansion };

// Walks a page template. A line holding a marker of `order` is not written:
// `onMarker` writes its block (or nothing). Every other line is expanded and
// written followed by a line feed.
void WriteTemplate(PageWriter& page, LineArray pageTemplate, MarkerTest test,
                   std::span<const Marker> order, const std::function<void(Marker)>& onMarker);

// A header marker's block: `line` expanded and written with a line feed when
// `shown` (its text is not empty), else nothing.
void WriteHeaderLine(PageWriter& page, bool shown, std::string_view line);

// The lines a page writes for its three header markers.
struct HeaderLines {
  std::string_view collection_title;
  std::string_view collection_description;
  std::string_view photo_title;
};

// The block of a header marker: its line when the text the line shows (the
// collection title, the description, the current PhotoTitle of `settings`)
// is not empty. False, writing nothing, for a marker that is not a header
// marker.
bool WriteHeaderMarker(PageWriter& page, const StyleSettings& settings, Marker marker,
                       const HeaderLines& lines);

}  // namespace album

#include "core/text_navigation.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "core/build_settings.h"
#include "core/template_engine.h"

namespace album {

namespace {

// `format` with its one "%d" replaced by `number`. Page names hold no "%",
// so this is all the formatting the pieces need.
std::string FillNumber(std::string_view format, int number) {
  std::string text(format);
  const std::string::size_type pos = text.find("%d");
  if (pos != std::string::npos) text.replace(pos, 2, std::to_string(number));
  return text;
}

std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text += piece;
  return text;
}

// A link line to page `index`, or nothing when no such page exists.
void WriteLinkLine(PageWriter& page, const TextNavigationTexts& texts,
                   const TextNavigationRange& range, long long index, std::string_view end) {
  if (index < 0 || index >= range.count) return;
  const std::string name = PageFileName(range.index_pages, static_cast<int>(index), range.count);
  if (!name.empty()) page.WriteLine(Joined({texts.indent, texts.link_start, name, end}));
}

// One line per page within the radius; with an ellipsis, the pages exactly
// at the radius show it in place of their number.
void WritePageNumberWindow(PageWriter& page, const TextNavigationTexts& texts,
                           const TextNavigationRange& range) {
  const long long current = range.current;
  const long long from = std::max(0LL, current - range.radius);
  const long long to = std::min(static_cast<long long>(range.count) - 1, current + range.radius);
  for (long long j = from; j <= to; ++j) {
    const int index = static_cast<int>(j);
    const bool atRadius = j == current - range.radius || j == current + range.radius;
    if (atRadius && !texts.ellipsis.empty()) {
      page.WriteLine(Joined({texts.indent, texts.ellipsis}));
    } else if (j == current) {
      page.WriteLine(Joined({texts.indent, FillNumber(texts.current_page, index + 1)}));
    } else {
      const std::string name = PageFileName(range.index_pages, index, range.count);
      page.WriteLine(
          Joined({texts.indent,
                  FillNumber(Joined({texts.link_start, name, texts.number_end}), index + 1)}));
    }
  }
}

}  // namespace

void WriteTextNavigation(PageWriter& page, const TextNavigationTexts& texts,
                         const TextNavigationRange& range) {
  page.WriteExpandedLine(texts.font_open_line);
  page.WriteLine(HomeLinkLine(texts.home_link_head, texts.home_link_tail));
  if (range.with_back_link) {
    const std::string name = PageFileName(true, 0, 1);
    if (!name.empty()) {
      page.WriteLine(Joined({texts.indent, texts.back_start, name, texts.back_end}));
    }
  }
  if (range.count > 1) {
    const long long current = range.current;
    WriteLinkLine(page, texts, range, current - 1, texts.prev_end);
    WritePageNumberWindow(page, texts, range);
    WriteLinkLine(page, texts, range, current + 1, texts.next_end);
  }
  page.WriteLine(texts.font_close_line);
}

std::string HomeLinkLine(std::string_view head, std::string_view tail) {
  return Joined({head, kHomeAddress, tail});
}

}  // namespace album

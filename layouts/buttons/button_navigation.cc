#include "layouts/buttons/button_navigation.h"

#include <algorithm>

#include "core/build_settings.h"
#include "core/template_engine.h"
#include "layouts/buttons/button_lines.h"

namespace album::buttons {

namespace {

constexpr std::string_view CellIndent = "    ";

// The cell texts hold "%d" where the cell width goes.
std::string WithCellWidth(std::string_view text) {
  std::string cell(text);
  constexpr std::string_view WidthField = "%d";
  for (std::size_t at = cell.find(WidthField); at != std::string::npos;
       at = cell.find(WidthField, at)) {
    const std::string width = std::to_string(NavCellWidth);
    cell.replace(at, WidthField.size(), width);
    at += width.size();
  }
  return cell;
}

std::string ButtonCell(const ButtonRowPages& pages, int target, std::string_view buttonPrefix,
                       std::string_view tail) {
  const std::string pageName = PageFileName(pages.index_pages, target, pages.count);
  if (pageName.empty()) return WithCellWidth(NavBlankCell);
  std::string cell = WithCellWidth(NavButtonCellHead);
  cell += pageName;
  cell += NavButtonCellJoint;
  cell += buttonPrefix;
  cell += tail;
  return cell;
}

}  // namespace

void ButtonNavigationRow(PageWriter& page, const ButtonRowPages& pages,
                         std::string_view buttonPrefix, std::string_view middleLine) {
  const int current = pages.current;
  // "first" is blank on the first page; "last" never links the current page
  // (on the last page it points past the end and is blank).
  const int first = current == 0 ? -1 : 0;
  const int last = std::max(pages.count - 1, current + 1);
  const std::string cells[] = {
      ButtonCell(pages, first, buttonPrefix, NavFirstTail),
      ButtonCell(pages, current - 1, buttonPrefix, NavPreviousTail),
      std::string(middleLine),
      ButtonCell(pages, current + 1, buttonPrefix, NavNextTail),
      ButtonCell(pages, last, buttonPrefix, NavLastTail),
  };
  page.WriteLine(NavRowOpenLine);
  for (const std::string& cell : cells) page.WriteLine(std::string(CellIndent) + cell);
  page.WriteLine(NavRowCloseLine);
}

std::string HomeLinkLine() {
  std::string line(HomeLinkLineStart);
  line += kHomeAddress;
  line += HomeLinkLineEnd;
  return line;
}

}  // namespace album::buttons

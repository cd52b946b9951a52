/*
 * Builds the table row of navigation buttons for one page. ButtonNavigationRow works out four
 * target page numbers from the current one, and ButtonCell turns each into a link cell, or into a
 * blank cell when PageFileName gives no name for it. WithCellWidth fills the cell width into the
 * texts on the way. The whole row is built before its first line goes to the page.
 */
#include "layouts/buttons/button_navigation.h"

#include <algorithm>

#include "core/template_engine.h"
#include "layouts/buttons/button_lines.h"

namespace album::buttons {

namespace {

// The cell texts hold "%d" where the cell width goes.
std::string WithCellWidth(std::string_view text) {
  std::string cell(text);
  constexpr std::string_view kWidthField = "%d";
  for (std::size_t at = cell.find(kWidthField); at != std::string::npos;
       at = cell.find(kWidthField, at)) {
    const std::string width = std::to_string(kNavCellWidth);
    cell.replace(at, kWidthField.size(), width);
    // The search resumes behind the digits just inserted, so replaced text is not scanned again.
    at += width.size();
  }
  return cell;
}

std::string ButtonCell(const ButtonRowTexts& texts, const ButtonRowPages& pages, int target,
                       std::string_view buttonPrefix, std::string_view tail) {
  const std::string pageName = PageFileName(pages.index_pages, target, pages.count);
  // Targets are passed in unchecked: -1 or a number past the end is settled here, by the empty
  // name.
  if (pageName.empty()) return WithCellWidth(texts.blank_cell);
  std::string cell = WithCellWidth(texts.cell_head);
  cell += pageName;
  cell += texts.cell_joint;
  cell += buttonPrefix;
  cell += tail;
  return cell;
}

}  // namespace

void ButtonNavigationRow(PageWriter& page, const ButtonRowTexts& texts, const ButtonRowPages& pages,
                         std::string_view buttonPrefix, std::string_view middleLine) {
  const int current = pages.current;
  // "first" is blank on the first page; "last" never links the current page
  // (on the last page it points past the end and is blank).
  const int first = current == 0 ? -1 : 0;
  // With 5 pages, page 2 gives max(4, 3) = 4, while page 4 gives max(4, 5) = 5, which has no page.
  const int last = std::max(pages.count - 1, current + 1);
  const std::string cells[] = {
      ButtonCell(texts, pages, first, buttonPrefix, texts.first_tail),
      ButtonCell(texts, pages, current - 1, buttonPrefix, texts.previous_tail),
      std::string(middleLine),
      ButtonCell(texts, pages, current + 1, buttonPrefix, texts.next_tail),
      ButtonCell(texts, pages, last, buttonPrefix, texts.last_tail),
  };
  page.WriteLine(texts.row_open_line);
  for (const std::string& cell : cells) page.WriteLine(std::string(texts.cell_indent) + cell);
  page.WriteLine(texts.row_close_line);
}

}  // namespace album::buttons

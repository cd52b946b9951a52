// The row of five image buttons both pages of the button album carry:
// first, previous, a fixed middle cell, next, last.
#pragma once

#include <string_view>

#include "core/page_writer.h"
#include "layouts/buttons/button_lines.h"

namespace album::buttons {

struct ButtonRowPages {
  bool index_pages;  // PageFileName kind of the pages linked
  int current;
  int count;
};

// Writes the row into `page`, unexpanded, joined from `texts`. A button
// whose page does not exist becomes a blank cell. `buttonPrefix` is the
// relative folder of the button images.
void ButtonNavigationRow(PageWriter& page, const ButtonRowTexts& texts, const ButtonRowPages& pages,
                         std::string_view buttonPrefix, std::string_view middleLine);

}  // namespace album::buttons

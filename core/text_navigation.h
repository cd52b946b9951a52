// The text navigation block shared by the layouts that navigate by links:
// a Home link, optionally a link back to the collection, then "Prev", the
// numbered pages around the current one and "Next". Each layout supplies
// its own texts.
#pragma once

#include <string>
#include <string_view>

#include "core/page_writer.h"

namespace album {

struct TextNavigationTexts {
  std::string_view font_open_line;  // written expanded
  std::string_view home_link_head;  // the Home line up to the address ...
  std::string_view home_link_tail;  // ... and after it
  std::string_view back_start;      // back link around "index.htm"; unused
  std::string_view back_end;        //   when the block has no back link
  std::string_view indent;          // starts every Prev, number and Next line
  std::string_view link_start;
  std::string_view prev_end;
  std::string_view number_end;  // holds one "%d": the 1-based page number
  std::string_view next_end;
  std::string_view current_page;     // holds one "%d"
  std::string_view ellipsis;         // empty: pages at the radius are numbered
  std::string_view font_close_line;  // written as it stands
};

struct TextNavigationRange {
  bool index_pages;  // PageFileName kind of the pages linked
  int current;
  int count;
  int radius;
  bool with_back_link;
};

void WriteTextNavigation(PageWriter& page, const TextNavigationTexts& texts,
                         const TextNavigationRange& range);

// A layout's Home link line: the configured home address between `head` and
// `tail`.
std::string HomeLinkLine(std::string_view head, std::string_view tail);

}  // namespace album

// A fixed text searched for in long lines: placeholder names and markers.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace album {

// Skips ahead by the shape of the text sought, so that a line made of long
// runs of one character (a title of a megabyte of escaped "%" signs) costs
// a fraction of its length, where a plain search tests every position.
// `text` must outlive the search.
class TextSearch {
 public:
  explicit TextSearch(std::string_view text) : text_(text), searcher_(text_.begin(), text_.end()) {}

  std::string_view text() const { return text_; }

  // Where the text first occurs in `line` at `from` or later; npos when not.
  std::size_t FindIn(std::string_view line, std::size_t from = 0) const {
    // Lines without the first character at all are the common case: a
    // character scan passes them fastest.
    if (!text_.empty()) from = line.find(text_.front(), from);
    if (from > line.size()) return std::string_view::npos;
    const auto found = searcher_(line.begin() + from, line.end()).first;
    return found == line.end() ? std::string_view::npos
                               : static_cast<std::size_t>(found - line.begin());
  }

 private:
  std::string_view text_;
  std::boyer_moore_searcher<std::string_view::const_iterator> searcher_;
};

}  // namespace album

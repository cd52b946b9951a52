// The most a page file may hold, and what stops a page that would pass it.
#pragma once

#include <cstddef>
#include <exception>

namespace album {

// No page of a real album comes near this (10,000 framed cells are about
// 30 MB); absurd table sizes or chains of placeholders would otherwise build
// pages of gigabytes in memory.
inline constexpr std::size_t kMaxPageBytes = std::size_t{256} << 20;

// Thrown as soon as a page being built passes kMaxPageBytes. WritePage
// catches it: the page is then not written, as one that cannot be opened.
class PageOverflow final : public std::exception {
 public:
  const char* what() const noexcept override { return "page passes its size bound"; }
};

}  // namespace album

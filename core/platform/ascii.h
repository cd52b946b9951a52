// Byte classes of the C locale that the parsers here rely on, whatever the
// process locale says.
#pragma once

#include <string_view>

namespace album {

// Space, tab, line feed, vertical tab, form feed and carriage return; no
// byte of 0x80 or above.
inline constexpr std::string_view kAsciiWhiteSpace = " \t\n\v\f\r";

constexpr bool IsAsciiSpace(char c) {
  return kAsciiWhiteSpace.find(c) != std::string_view::npos;
}

constexpr bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// A..Z as a..z; every other byte as it is.
constexpr char ToAsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace album

/*
 * Takes apart the line-based text of /proc files: small parsers work on views of their caller's
 * text, and the functions that read /proc/self feed them. A returned view points into that text,
 * which must outlive it; ControlGroupEntries copies its strings instead, since OwnControlGroups
 * drops the text on return.
 */
#include "core/platform/proc_files.h"

#include <algorithm>
#include <charconv>

#include "core/platform/files.h"

namespace album {

std::string_view AfterBlanks(std::string_view text) {
  // Text of blanks alone finds npos, cut to the size so that substr gives an empty view instead of
  // throwing.
  return text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
}

std::optional<long long> LeadingNumber(std::string_view text) {
  text = AfterBlanks(text);
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  return value;
}

std::vector<long long> Numbers(std::string_view text) {
  std::vector<long long> numbers;
  for (text = AfterBlanks(text); !text.empty(); text = AfterBlanks(text)) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Keeps the numbers before the first thing that is none: "3 4 max 5" gives 3 and 4.
    if (error != std::errc()) break;
    numbers.push_back(value);
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  }
  return numbers;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  // With <=, a last empty part counts: "a," gives "a" and "", and empty text one empty part.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find(separator, start), text.size());
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string_view Field(std::string_view text, std::string_view key, char separator) {
  for (const std::string_view line : Split(text, '\n')) {
    // The separator must follow at once, or a longer name beginning with the key would match.
    if (line.starts_with(key) && line.substr(key.size()).starts_with(separator)) {
      return line.substr(key.size() + 1);
    }
  }
  return {};
}

std::optional<long long> StatusBytes(std::initializer_list<std::string_view> keys) {
  std::string status;
  if (!ReadWholeFile("/proc/self/status", status)) return std::nullopt;
  long long bytes = 0;
  for (const std::string_view key : keys) {
    const auto kibibytes = LeadingNumber(Field(status, key, ':'));
    // One missing key voids the sum, so a partial total is never returned.
    if (!kibibytes) return std::nullopt;
    bytes += *kibibytes * 1024;
  }
  return bytes;
}

bool InCommaList(std::string_view list, std::string_view item) {
  const std::vector<std::string_view> listed = Split(list, ',');
  return std::find(listed.begin(), listed.end(), item) != listed.end();
}

std::vector<ControlGroupEntry> ControlGroupEntries(std::string_view text) {
  std::vector<ControlGroupEntry> entries;
  for (const std::string_view line : Split(text, '\n')) {
    const std::size_t first = line.find(':');
    const std::size_t second = line.find(':', first + 1);
    // Only the first two colons split, so a path may hold more: "0::/a" gives empty controllers
    // and "/a".
    if (first == std::string_view::npos || second == std::string_view::npos) continue;
    entries.push_back({.controllers = std::string(line.substr(first + 1, second - first - 1)),
                       .path = std::string(line.substr(second + 1))});
  }
  return entries;
}

std::vector<ControlGroupEntry> OwnControlGroups() {
  std::string groups;
  if (!ReadWholeFile("/proc/self/cgroup", groups)) return {};
  return ControlGroupEntries(groups);
}

}  // namespace album

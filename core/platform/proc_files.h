// Reading the text the kernel writes into /proc and control-group files:
// lines of "<key>: <value>" or "<key> <value>", numbers after blanks, and
// the control groups a process is in.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace album {

// `text` from its first character that is not a blank.
std::string_view AfterBlanks(std::string_view text);

// The whole number at the start of `text`, after blanks; none without one
// (a bound that reads "max" has none).
std::optional<long long> LeadingNumber(std::string_view text);

// The whole numbers of `text`, in order, up to the first that is none.
std::vector<long long> Numbers(std::string_view text);

// The parts of `text` between the `separator`s, in order.
std::vector<std::string_view> Split(std::string_view text, char separator);

// The text after "<key><separator>" on its line: "Uid:" in a status file,
// "inactive_file " in memory.stat. Empty when no line has the key.
std::string_view Field(std::string_view text, std::string_view key, char separator);

// The sum of the sizes `keys` name in this process's status file
// ("VmSize:  1234 kB"), in bytes, read at one moment; none when one of
// them cannot be read.
std::optional<long long> StatusBytes(std::initializer_list<std::string_view> keys);

// Whether `item` is one of the comma-separated `list`: a controller of a
// cgroup v1 hierarchy, an option of a mount.
bool InCommaList(std::string_view list, std::string_view item);

// A control group a process is in, one of a line of /proc/<pid>/cgroup:
// "0::<path>" in the unified hierarchy (cgroup v2), or
// "<n>:<controllers>:<path>" in a cgroup v1 hierarchy of its own, which is
// mounted under the controllers' names.
struct ControlGroupEntry {
  std::string controllers;  // comma-separated; empty in the unified hierarchy
  std::string path;         // from the root of the hierarchy

  bool InUnifiedHierarchy() const { return controllers.empty(); }
  bool HasController(std::string_view controller) const {
    return InCommaList(controllers, controller);
  }
};

// The entries of the text of a /proc/<pid>/cgroup file, in order; lines
// of neither form are left out.
std::vector<ControlGroupEntry> ControlGroupEntries(std::string_view text);

// The control groups of this process; none when /proc/self/cgroup cannot
// be read.
std::vector<ControlGroupEntry> OwnControlGroups();

}  // namespace album

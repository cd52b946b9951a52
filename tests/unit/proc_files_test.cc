// Reading the text of /proc and control-group files.
#include "core/platform/proc_files.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace album {
namespace {

using std::string_view_literals::operator""sv;

// A key that begins another's ("oom_kill" in "oom_kill_disable") finds its
// own line only; a bound of "max" is no number.
TEST(ProcFilesTest, FieldsAreFoundByTheirWholeKey) {
  constexpr std::string_view kOomControl = "oom_kill_disable 0\nunder_oom 0\noom_kill 3\n";
  EXPECT_EQ(Field(kOomControl, "oom_kill", ' '), "3"sv);
  EXPECT_EQ(Field(kOomControl, "under", ' '), ""sv);
  constexpr std::string_view kStatus = "Name:\tunit_tests\nVmSize:\t  263428 kB\n";
  EXPECT_EQ(LeadingNumber(Field(kStatus, "VmSize", ':')), 263428);
  EXPECT_EQ(LeadingNumber("max\n"), std::nullopt);
}

// Lines of both hierarchies; a group's path may hold colons of its own.
TEST(ProcFilesTest, ControlGroupEntriesKeepControllersAndWholePaths) {
  const std::vector<ControlGroupEntry> entries = ControlGroupEntries(
      "12:cpu,memory:/build\n1:name=systemd:/user.slice\n0::/run:42/job\nnot a group\n");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_TRUE(entries[0].HasController("memory"));
  EXPECT_FALSE(entries[0].HasController("mem"));
  EXPECT_FALSE(entries[0].InUnifiedHierarchy());
  EXPECT_EQ(entries[0].path, "/build");
  EXPECT_FALSE(entries[1].HasController("memory"));
  EXPECT_TRUE(entries[2].InUnifiedHierarchy());
  EXPECT_EQ(entries[2].path, "/run:42/job");
}

}  // namespace
}  // namespace album

/*
 * Checks how a single command line is cut into arguments and how an argument array is turned into
 * such a line. SplitCommandLine() ends a stretch at each quote, trims white space and drops
 * stretches that are then empty. CommandLineFromArguments() puts quotes around each argument, and
 * its result is fed back to the split to show what survives the round trip.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/entry.h"

namespace album {
namespace {

using Segments = std::vector<std::string>;

struct SplitCase {
  const char* name;
  std::string line;
  Segments segments;
};

// Quotes are not paired: text before or between quoted arguments is kept as long as a quote
// follows it, and only the rest after the last quote is lost.
TEST(SplitCommandLineTest, KeepsEveryNonBlankStretchClosedByAQuote) {
  const SplitCase cases[] = {
      {"empty line", "", {}},
      {"no quote at all", "K3v9 cfg.xml out.xml", {}},
      {"three quoted arguments", R"("T" "c.xml" "o.xml")", {"T", "c.xml", "o.xml"}},
      {"an empty pair yields nothing", R"("T" "" "c.xml")", {"T", "c.xml"}},
      {"a trailing empty pair", R"("T" "c" "o" "")", {"T", "c", "o"}},
      {"five arguments", R"("T" "c" "o" "1" "x")", {"T", "c", "o", "1", "x"}},
      {"unquoted text before the first quote", R"(T "c" "o")", {"T", "c", "o"}},
      {"text after the last quote is lost", R"("T" "c" o)", {"T", "c"}},
      {"unquoted text between two arguments", R"("T" c "o")", {"T", "c", "o"}},
      {"blanks inside the quotes", "\"  T \" \" /my albums/c.xml\t\"", {"T", "/my albums/c.xml"}},
      {"all six white-space bytes", "\" \t\n\v\f\rT \t\n\v\f\r\"", {"T"}},
      {"a stretch of white space only", "\" \t\r\n\" \"T\"", {"T"}},
      {"bytes above 0x7f are never trimmed", "\"\xa0T\xc2\xa0\"", {"\xa0T\xc2\xa0"}},
      {"other control bytes are kept", "\"\x01T\x1f\"", {"\x01T\x1f"}},
      {"adjacent quotes", R"("T""c""o")", {"T", "c", "o"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.line), c.segments) << c.name;
  }
}

struct ArgumentsCase {
  const char* name;
  std::vector<const char*> argv;  // argv[0] is the program
  std::string line;
  Segments segments;
};

// Quotes inside an argument are not escaped. T"cfg.xml and o become "T"cfg.xml" "o", whose
// stretches are T, cfg.xml, one blank that is dropped, and o.
TEST(CommandLineFromArgumentsTest, QuotesEachArgumentForTheSplit) {
  const ArgumentsCase cases[] = {
      {"no arguments", {"prog"}, "", {}},
      {"four arguments",
       {"prog", "T", "cfg.xml", "out/album.xml", "1"},
       R"("T" "cfg.xml" "out/album.xml" "1")",
       {"T", "cfg.xml", "out/album.xml", "1"}},
      {"an empty argument yields no segment",
       {"prog", "T", "", "cfg.xml"},
       R"("T" "" "cfg.xml")",
       {"T", "cfg.xml"}},
      {"blanks around an argument are trimmed",
       {"prog", " T ", "/my albums/c.xml"},
       R"(" T " "/my albums/c.xml")",
       {"T", "/my albums/c.xml"}},
      {"a quote inside an argument splits it",
       {"prog", "T\"cfg.xml", "o"},
       R"("T"cfg.xml" "o")",
       {"T", "cfg.xml", "o"}},
  };
  for (const ArgumentsCase& c : cases) {
    // The count includes the program name in argv[0], which does not appear in the line.
    const std::string line =
        CommandLineFromArguments(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(line, c.line) << c.name;
    EXPECT_EQ(SplitCommandLine(line), c.segments) << c.name;
  }
}

}  // namespace
}  // namespace album

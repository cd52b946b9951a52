// The whole road of a process on the real entry point, with a stand-in
// generator that writes only the result document (and a thumbnail folder
// when thumbnails are asked for).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_support.h"

namespace album {
namespace {

using test::FileExists;
using test::LaunchToken;
using test::ListFolder;
using test::ProgramPath;
using test::RunProgram;
using test::TempDir;
using test::TestConfig;
using test::WriteFile;

enum class ConfigFile { Good, NotWellFormed, Missing };

struct RunCase {
  const char* name;
  // "{token}", "{config}" and "{output}" stand for the real values.
  std::vector<std::string> args;
  ConfigFile config;
  int exitCode;
  bool configDeleted;
  bool resultWritten;
  bool thumbsMade;
};

// `text` with every stand-in replaced.
std::string Substitute(std::string text, const std::string& config, const std::string& output) {
  const std::pair<std::string, std::string> names[] = {
      {"{token}", LaunchToken()}, {"{config}", config}, {"{output}", output}};
  for (const auto& [name, value] : names) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
      text.replace(at, name.size(), value);
      at += value.size();
    }
  }
  return text;
}

TEST(EntryTest, ExitCodesAndTheDeletionOfTheConfiguration) {
  const std::string token = LaunchToken();
  std::string lowerToken = token;
  for (char& c : lowerToken) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const RunCase cases[] = {
      {"no arguments", {}, ConfigFile::Good, 1, false, false, false},
      {"token and configuration only",
       {"{token}", "{config}"},
       ConfigFile::Good,
       1,
       false,
       false,
       false},
      {"an empty argument yields no segment",
       {"{token}", "", "{config}"},
       ConfigFile::Good,
       1,
       false,
       false,
       false},
      {"three arguments",
       {"{token}", "{config}", "{output}"},
       ConfigFile::Good,
       0,
       true,
       true,
       false},
      {"an empty fourth argument asks for nothing",
       {"{token}", "{config}", "{output}", ""},
       ConfigFile::Good,
       0,
       true,
       true,
       false},
      {"a fourth argument asks for thumbnails",
       {"{token}", "{config}", "{output}", "0"},
       ConfigFile::Good,
       0,
       true,
       true,
       true},
      {"a fifth argument is ignored",
       {"{token}", "{config}", "{output}", "no", "x"},
       ConfigFile::Good,
       0,
       true,
       true,
       true},
      {"blanks around the token",
       {" {token}\t", "{config}", "{output}"},
       ConfigFile::Good,
       0,
       true,
       true,
       false},
      {"a quote inside an argument splits it",
       {"{token}\"{config}", "{output}"},
       ConfigFile::Good,
       0,
       true,
       true,
       false},
      {"token in another case",
       {lowerToken, "{config}", "{output}", "1"},
       ConfigFile::Good,
       2,
       false,
       false,
       false},
      {"token one character longer",
       {"{token}X", "{config}", "{output}"},
       ConfigFile::Good,
       2,
       false,
       false,
       false},
      {"token one character shorter",
       {token.substr(0, token.size() - 1), "{config}", "{output}"},
       ConfigFile::Good,
       2,
       false,
       false,
       false},
      {"configuration not well-formed",
       {"{token}", "{config}", "{output}", "1"},
       ConfigFile::NotWellFormed,
       3,
       true,
       false,
       false},
      {"configuration missing",
       {"{token}", "{config}", "{output}", "1"},
       ConfigFile::Missing,
       3,
       true,
       false,
       false},
      {"result folder missing",
       {"{token}", "{config}", "{output}/album.xml", "1"},
       ConfigFile::Good,
       4,
       true,
       false,
       false},
  };
  for (const RunCase& c : cases) {
    TempDir dir;
    std::filesystem::create_directory(dir / "my albums");
    const std::string config = dir / "my albums/cfg.xml";
    const std::string output = dir / "album.xml";
    if (c.config == ConfigFile::Good) {
      WriteFile(config,
                TestConfig{"Trip", "Days", {{"One", "1.jpg"}}, test::DefaultStyle()}.ToXml());
    } else if (c.config == ConfigFile::NotWellFormed) {
      WriteFile(config, "<collection><style/>");
    }
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(Substitute(arg, config, output));

    EXPECT_EQ(RunProgram(ProgramPath("stubalbum"), args), c.exitCode) << c.name;
    EXPECT_EQ(FileExists(config), c.config != ConfigFile::Missing && !c.configDeleted) << c.name;
    EXPECT_EQ(FileExists(output), c.resultWritten) << c.name;
    EXPECT_EQ(FileExists(dir / "thumbs"), c.thumbsMade) << c.name;
    if (!c.configDeleted && !c.resultWritten && !c.thumbsMade) {
      EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"my albums"}) << c.name;
    }
  }
}

TEST(EntryTest, TheResultHoldsTheLoadedCollection) {
  TempDir dir;
  const std::string config = dir / "cfg.xml";
  WriteFile(config,
            TestConfig{"Trip & more", "", {{"One", "a.jpg"}, {"Two", "/b.jpg"}}, {}}.ToXml());
  ASSERT_EQ(RunProgram(ProgramPath("stubalbum"), {LaunchToken(), config, dir / "album.xml"}), 0);
  const std::string result = test::ReadFile(dir / "album.xml");
  EXPECT_NE(result.find("<collection title=\"Trip &amp; more\" desc=\"\">"
                        "<photo path=\"0\" title=\"One\"/><photo path=\"1\" title=\"Two\"/>"
                        "<style "),
            std::string::npos)
      << result;
}

TEST(EntryTest, AConfigurationOfTwelveMegabytesLoads) {
  TempDir dir;
  const std::string title(3000, 't');
  TestConfig config{"Big", "", {}, test::DefaultStyle()};
  for (int i = 0; i < 4100; ++i) config.photos.push_back({title, std::to_string(i) + ".jpg"});
  const std::string xml = config.ToXml();
  ASSERT_GE(xml.size(), 12'000'000u);
  WriteFile(dir / "cfg.xml", xml);

  ASSERT_EQ(
      RunProgram(ProgramPath("stubalbum"), {LaunchToken(), dir / "cfg.xml", dir / "album.xml"}), 0);
  EXPECT_NE(
      test::ReadFile(dir / "album.xml").find("<photo path=\"4099\" title=\"" + title + "\"/>"),
      std::string::npos);
}

}  // namespace
}  // namespace album

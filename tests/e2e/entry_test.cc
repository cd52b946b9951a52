// The whole road of a process on the real entry point, with a stand-in
// generator that writes only the result document (and a thumbnail folder
// when thumbnails are asked for).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/album_run.h"
#include "tests/support/machine_rights.h"
#include "tests/support/test_support.h"
#include "tests/support/visible_skip.h"

namespace album {
namespace {

using test::ByCaseName;
using test::FileExists;
using test::LaunchToken;
using test::ListFolder;
using test::ProgramPath;
using test::RunProgram;
using test::TempDir;
using test::TestConfig;
using test::WriteFile;

// The exit code expected when the configuration cannot be loaded. The argument table below writes
// the same code as a plain 3, so the two change together.
constexpr int kLoadFailedExit = 3;

// What lies at the configuration path before the run. For kMissing the test writes no file, though
// the path is still passed to the program.
enum class ConfigFile { kGood, kNotWellFormed, kMissing };

// One command line and what it must leave behind. The table fills the fields by position and the
// last three are all bool, so a swap there would still compile.
struct RunCase {
  std::string name;
  // "{token}", "{config}" and "{output}" stand for the real values.
  std::vector<std::string> args;
  ConfigFile config;
  int exitCode;
  // Has no bearing on the file check for kMissing, where the file is absent either way, but a true
  // here turns off the check of the folder's listing.
  bool configDeleted;
  bool resultWritten;
  bool thumbsMade;
};

// GoogleTest finds this through the namespace of RunCase and shows the case's name in its
// messages.
void PrintTo(const RunCase& c, std::ostream* out) {
  *out << c.name;
}

// `text` with every stand-in replaced.
std::string Substitute(std::string text, const std::string& config, const std::string& output) {
  text = test::ReplaceAll(std::move(text), "{token}", LaunchToken());
  text = test::ReplaceAll(std::move(text), "{config}", config);
  return test::ReplaceAll(std::move(text), "{output}", output);
}

class EntryRunTest : public testing::TestWithParam<RunCase> {};

// Each case gets a folder of its own, with the configuration one level down and the result at the
// top. The exit code is checked first, then which files are there after the run.
TEST_P(EntryRunTest, ExitCodesAndTheDeletionOfTheConfiguration) {
  const RunCase& c = GetParam();
  TempDir dir;
  // The blank in the name makes the configuration's path hold one, so each case that passes it
  // also shows that a path is not split at a blank.
  std::filesystem::create_directory(dir / "my albums");
  const std::string config = dir / "my albums/cfg.xml";
  const std::string output = dir / "album.xml";
  if (c.config == ConfigFile::kGood) {
    WriteFile(config, TestConfig{"Trip", "Days", {{"One", "1.jpg"}}, test::DefaultStyle()}.ToXml());
  } else if (c.config == ConfigFile::kNotWellFormed) {
    // The collection element is never closed, so an XML parser must reject the text.
    WriteFile(config, "<collection><style/>");
  }
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(Substitute(arg, config, output));

  EXPECT_EQ(RunProgram(ProgramPath("stubalbum"), args), c.exitCode) << c.name;
  EXPECT_EQ(FileExists(config), c.config != ConfigFile::kMissing && !c.configDeleted) << c.name;
  EXPECT_EQ(FileExists(output), c.resultWritten) << c.name;
  EXPECT_EQ(FileExists(dir / "thumbs"), c.thumbsMade) << c.name;
  // A run that should leave no trace is held to more than the expected names: a stray file of any
  // other name at the top of the folder fails it too.
  if (!c.configDeleted && !c.resultWritten && !c.thumbsMade) {
    EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"my albums"}) << c.name;
  }
}

// The case that uses this expects exit 2, which needs a token with at least one upper-case letter;
// otherwise the text would still match. The cast to unsigned char is needed because tolower is
// undefined for negative values.
std::string LowerCaseToken() {
  std::string token = LaunchToken();
  for (char& c : token) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return token;
}

// What is left is a true prefix of the token, which a comparison over the shorter length alone
// would accept.
std::string TokenOneCharacterShorter() {
  const std::string token = LaunchToken();
  return token.substr(0, token.size() - 1);
}

// Exit 1 stands for too few arguments, 2 for a wrong token, 3 for a configuration that does not
// load and 4 for a result that cannot be written. With 1 and 2 the configuration stays; from 3 on
// it is gone even though the run failed, as it is after success. Arguments count by the segments
// they yield: a token and a path joined by a quote make two, an empty one makes none. Any fourth
// argument that is not empty asks for thumbnails, even "0" or "no".
INSTANTIATE_TEST_SUITE_P(
    Arguments, EntryRunTest,
    testing::Values(RunCase{"no arguments", {}, ConfigFile::kGood, 1, false, false, false},
                    RunCase{"token and configuration only",
                            {"{token}", "{config}"},
                            ConfigFile::kGood,
                            1,
                            false,
                            false,
                            false},
                    RunCase{"an empty argument yields no segment",
                            {"{token}", "", "{config}"},
                            ConfigFile::kGood,
                            1,
                            false,
                            false,
                            false},
                    RunCase{"three arguments",
                            {"{token}", "{config}", "{output}"},
                            ConfigFile::kGood,
                            0,
                            true,
                            true,
                            false},
                    RunCase{"an empty fourth argument asks for nothing",
                            {"{token}", "{config}", "{output}", ""},
                            ConfigFile::kGood,
                            0,
                            true,
                            true,
                            false},
                    RunCase{"a fourth argument asks for thumbnails",
                            {"{token}", "{config}", "{output}", "0"},
                            ConfigFile::kGood,
                            0,
                            true,
                            true,
                            true},
                    RunCase{"a fifth argument is ignored",
                            {"{token}", "{config}", "{output}", "no", "x"},
                            ConfigFile::kGood,
                            0,
                            true,
                            true,
                            true},
                    RunCase{"blanks around the token",
                            {" {token}\t", "{config}", "{output}"},
                            ConfigFile::kGood,
                            0,
                            true,
                            true,
                            false},
                    RunCase{"a quote inside an argument splits it",
                            {"{token}\"{config}", "{output}"},
                            ConfigFile::kGood,
                            0,
                            true,
                            true,
                            false},
                    RunCase{"token in another case",
                            {LowerCaseToken(), "{config}", "{output}", "1"},
                            ConfigFile::kGood,
                            2,
                            false,
                            false,
                            false},
                    RunCase{"token one character longer",
                            {"{token}X", "{config}", "{output}"},
                            ConfigFile::kGood,
                            2,
                            false,
                            false,
                            false},
                    RunCase{"token one character shorter",
                            {TokenOneCharacterShorter(), "{config}", "{output}"},
                            ConfigFile::kGood,
                            2,
                            false,
                            false,
                            false},
                    RunCase{"configuration not well-formed",
                            {"{token}", "{config}", "{output}", "1"},
                            ConfigFile::kNotWellFormed,
                            3,
                            true,
                            false,
                            false},
                    RunCase{"configuration missing",
                            {"{token}", "{config}", "{output}", "1"},
                            ConfigFile::kMissing,
                            3,
                            true,
                            false,
                            false},
                    RunCase{"result folder missing",
                            {"{token}", "{config}", "{output}/album.xml", "1"},
                            ConfigFile::kGood,
                            4,
                            true,
                            false,
                            false}),
    ByCaseName);

// Photos appear in the result by their position, not their source: "a.jpg" becomes path 0 and
// "/b.jpg" path 1. The title's ampersand must come out escaped. The expected text stops at the
// opening of the style element, so its attributes are left unchecked.
TEST(EntryTest, TheResultHoldsTheLoadedCollection) {
  const test::AlbumRun run("stubalbum");
  ASSERT_EQ(run.Run({"Trip & more", "", {{"One", "a.jpg"}, {"Two", "/b.jpg"}}, {}},
                    test::Thumbnails::kNotAsked),
            0);
  const std::string result = test::ReadFile(run.ResultPath());
  EXPECT_NE(result.find("<collection title=\"Trip &amp; more\" desc=\"\">"
                        "<photo path=\"0\" title=\"One\"/><photo path=\"1\" title=\"Two\"/>"
                        "<style "),
            std::string::npos)
      << result;
}

// What the configuration path names, besides a regular file.
enum class PathKind { kFifo, kSocket, kDeviceNode, kFolder, kLinkToConfiguration, kLinkToFifo };

struct SpecialPathCase {
  const char* name;
  PathKind kind;
  int exitCode;

  // As a friend defined in the struct, it is found by GoogleTest through the argument's type.
  friend void PrintTo(const SpecialPathCase& c, std::ostream* out) { *out << c.name; }
};

// The type bits of what `path` itself names (a link is not followed); 0
// when nothing is there.
mode_t TypeAt(const std::string& path) {
  struct stat status {};
  // The mask drops the permission bits, so only a change of kind shows. No file type has the value
  // 0, which leaves it free to mean that nothing is there.
  return lstat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

// Binding creates the socket's entry in the file system, and the entry stays after the descriptor
// is closed. The function returns void because the ASSERT macros need that.
void MakeSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  // The zeroed address also ends the path, since copy adds no terminator. That is why the length
  // check below is strict: on Linux sun_path has 108 bytes, so a path may take 107.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

class ConfigurationPathTest : public testing::TestWithParam<SpecialPathCase> {};

// Puts one kind of entry at the configuration path, notes the types of everything involved, runs
// the program and compares the types again.
TEST_P(ConfigurationPathTest, OnlyAFileOrALinkIsDeleted) {
  const SpecialPathCase& c = GetParam();
  // Only this kind needs the right to make device nodes; the others run without it.
  if (c.kind == PathKind::kDeviceNode && !test::WhyNoDeviceNode().empty()) {
    ALBUM_SKIP_OR_FAIL_UNDER_CI(test::WhyNoDeviceNode());
  }
  TempDir dir;
  const std::string path = dir / "cfg";
  const std::string target = dir / "target.xml";
  const std::string fifo = dir / "fifo";
  switch (c.kind) {
    case PathKind::kFifo:
      // Nothing ever writes to this FIFO, so a plain blocking open for reading would wait for
      // good. The case passes only if the program gives up on it by itself.
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
      break;
    case PathKind::kSocket:
      MakeSocket(path);
      break;
    case PathKind::kDeviceNode:
      // A node of our own with the numbers of /dev/null.
      ASSERT_EQ(mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
      break;
    case PathKind::kFolder:
      ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
      break;
    case PathKind::kLinkToConfiguration:
      WriteFile(target, TestConfig{"Trip", "", {}, test::DefaultStyle()}.ToXml());
      ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
      break;
    case PathKind::kLinkToFifo:
      ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
      ASSERT_EQ(symlink(fifo.c_str(), path.c_str()), 0);
      break;
  }
  const mode_t typeBefore = TypeAt(path);
  // For kinds that make neither of the two these are 0, and the checks after the run then also
  // show that nothing was created there.
  const mode_t targetTypes[] = {TypeAt(target), TypeAt(fifo)};

  EXPECT_EQ(RunProgram(ProgramPath("stubalbum"), {LaunchToken(), path, dir / "album.xml"}),
            c.exitCode);
  // A link must be gone, which reads as 0; any other kind must still be there with its type
  // unchanged.
  EXPECT_EQ(TypeAt(path), typeBefore == S_IFLNK ? 0 : typeBefore);
  // What a link points to stays.
  EXPECT_EQ(TypeAt(target), targetTypes[0]);
  EXPECT_EQ(TypeAt(fifo), targetTypes[1]);
}

// LinkToFifo tells loading and deletion apart: the load fails, yet the link is removed, because
// what counts is the type of the path itself and not what it leads to.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ConfigurationPathTest,
    testing::Values(SpecialPathCase{"Fifo", PathKind::kFifo, kLoadFailedExit},
                    SpecialPathCase{"Socket", PathKind::kSocket, kLoadFailedExit},
                    SpecialPathCase{"DeviceNode", PathKind::kDeviceNode, kLoadFailedExit},
                    SpecialPathCase{"Folder", PathKind::kFolder, kLoadFailedExit},
                    SpecialPathCase{"LinkToConfiguration", PathKind::kLinkToConfiguration, 0},
                    SpecialPathCase{"LinkToFifo", PathKind::kLinkToFifo, kLoadFailedExit}),
    ByCaseName);

// The titles alone take 4100 times 3000 characters, 12,300,000 in all, which puts the document
// above the size asserted below whatever the markup adds.
TEST(EntryTest, AConfigurationOfTwelveMegabytesLoads) {
  const test::AlbumRun run("stubalbum");
  const std::string title(3000, 't');
  TestConfig config{"Big", "", {}, test::DefaultStyle()};
  for (int i = 0; i < 4100; ++i) config.photos.push_back({title, std::to_string(i) + ".jpg"});
  const std::string xml = config.ToXml();
  ASSERT_GE(xml.size(), 12'000'000u);

  ASSERT_EQ(run.RunConfiguration(xml, test::Thumbnails::kNotAsked), 0);
  // Photo 4099 is the last one, so finding it with its whole title shows that the document was
  // read to its end and the title not cut.
  EXPECT_NE(test::ReadFile(run.ResultPath()).find("<photo path=\"4099\" title=\"" + title + "\"/>"),
            std::string::npos);
}

}  // namespace
}  // namespace album

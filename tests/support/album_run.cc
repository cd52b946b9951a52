/*
 * Builds the folders and command line of one album run, starts the program in one of several ways,
 * and reads back and compares what it wrote. The constructors settle the configuration and album
 * paths, and the other paths are derived from those two. Each way of running passes through
 * Arguments, which writes the configuration to disk just before the start, so sources must be in
 * place by then. The free functions below work on paths and text alone and build the names, pages
 * and styles that tests expect.
 */
#include "tests/support/album_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <utility>

#include "core/config_document.h"
#include "tests/support/machine_rights.h"

namespace album::test {

const std::vector<std::string>& AlbumPrograms() {
  static const std::vector<std::string> kPrograms = {"buttonalbum", "textalbum", "stripalbum",
                                                     "sidealbum", "soloalbum"};
  return kPrograms;
}

// Both paths come from the run's own folder, so that folder is made first, and MakeFolders comes
// last because it reads both.
AlbumRun::AlbumRun(std::string program) : program_(std::move(program)) {
  own_.emplace();
  config_ = *own_ / "config.xml";
  album_ = *own_ / "album";
  MakeFolders();
}

AlbumRun::AlbumRun(std::string program, std::string albumFolder)
    : program_(std::move(program)), album_(std::move(albumFolder)) {
  own_.emplace();
  config_ = *own_ / "config.xml";
  MakeFolders();
}

// The run has no folder of its own here, so own_ stays empty. Several runs may share one
// configuration path, since MakeFolders accepts folders that already exist.
AlbumRun::AlbumRun(std::string program, std::string configPath, std::string albumFolder)
    : program_(std::move(program)), config_(std::move(configPath)), album_(std::move(albumFolder)) {
  MakeFolders();
}

void AlbumRun::MakeFolders() const {
  std::filesystem::create_directories(ImagesFolder());
  std::filesystem::create_directories(album_);
}

// The configuration path needs a folder part: for a bare "config.xml" this is empty, and
// ImagesFolder would become "/images".
std::string AlbumRun::CollectionFolder() const {
  return std::filesystem::path(config_).parent_path().string();
}

std::string AlbumRun::ImagesFolder() const {
  return CollectionFolder() + "/images";
}

void AlbumRun::AddSource(const std::string& name, int width, int height, Rgb colour) const {
  WriteSolidImage(SourcePath(name), width, height, colour.r, colour.g, colour.b);
}

std::string AlbumRun::SourcePath(const std::string& name) const {
  return ImagesFolder() + "/" + name;
}

// Writes the file as well as building the list, so a call belongs to one run. Without thumbnails
// the last argument is left out, not passed as another value.
std::vector<std::string> AlbumRun::Arguments(const std::string& xml, Thumbnails thumbnails) const {
  WriteFile(ConfigPath(), xml);
  std::vector<std::string> args = {LaunchToken(), ConfigPath(), ResultPath()};
  if (thumbnails == Thumbnails::kAsked) args.push_back("1");
  return args;
}

int AlbumRun::Run(const TestConfig& config, Thumbnails thumbnails) const {
  return RunConfiguration(config.ToXml(), thumbnails);
}

int AlbumRun::RunConfiguration(const std::string& xml, Thumbnails thumbnails) const {
  return RunProgram(ProgramPath(program_), Arguments(xml, thumbnails));
}

int AlbumRun::RunOnOneProcessor(const TestConfig& config) const {
  return RunProgramOnOneProcessor(ProgramPath(program_),
                                  Arguments(config.ToXml(), Thumbnails::kAsked));
}

int AlbumRun::RunInOwnPidNamespace(const TestConfig& config) const {
  const PidNamespaceStart& start = OwnPidNamespaceStart();
  if (start.command.empty()) return -1;
  std::vector<std::string> args(start.command.begin() + 1, start.command.end());
  // A shell is the namespace's first process, the program its child: the
  // first process ignores every signal it has no handler for, so a program
  // in its place could not even abort. LeakSanitizer is off in the child
  // (RunProgramWithin): it cannot stop the threads of a namespace whose /proc
  // it does not see.
  args.insert(args.end(), {kShell, "-c", "\"$0\" \"$@\"", ProgramPath(program_)});
  // The shell takes the first word after its command string, the program path, as $0 and the words
  // added here as $@. The quotes in that string keep a path with spaces in one piece.
  const std::vector<std::string> own = Arguments(config.ToXml(), Thumbnails::kAsked);
  args.insert(args.end(), own.begin(), own.end());
  const ChildEnd end = RunProgramWithin(start.command.front(), args, {});
  return end.Exited() ? end.exit_code : -1;
}

StartedProgram AlbumRun::Start(const TestConfig& config,
                               StartedProgram::Processors processors) const {
  return StartedProgram(ProgramPath(program_), Arguments(config.ToXml(), Thumbnails::kAsked),
                        processors);
}

RunReport AlbumRun::RunWatched(const TestConfig& config, const RunLimits& limits) const {
  // The namespace is spelled out because the plain name would find this member function, which
  // takes other arguments.
  return test::RunWatched(ProgramPath(program_), Arguments(config.ToXml(), Thumbnails::kAsked),
                          limits);
}

ProgramOutput AlbumRun::RunCapturingOutput(const TestConfig& config) const {
  return RunProgramCapturingOutput(ProgramPath(program_),
                                   Arguments(config.ToXml(), Thumbnails::kAsked));
}

ChildEnd AlbumRun::RunWithin(const TestConfig& config, const ChildLimits& limits) const {
  return RunProgramWithin(ProgramPath(program_), Arguments(config.ToXml(), Thumbnails::kAsked),
                          limits);
}

// Changes the folders themselves, not what they hold: files of an earlier run keep their owner and
// mode. Deleting the configuration takes write permission on its folder, not on the file.
void AlbumRun::OpenToEveryUser() const {
  namespace fs = std::filesystem;
  // With a folder of its own, the run's collection folder is that same folder, so the next call
  // sets it again and decides its final rights.
  if (own_) fs::permissions(own_->path(), kOpenToEveryUser);
  fs::permissions(CollectionFolder(), fs::perms::all);
  fs::permissions(ImagesFolder(), kOpenToEveryUser);
  fs::permissions(album_, fs::perms::all);
}

std::vector<std::string> AlbumRun::FoldersOfTheRun() const {
  return {CollectionFolder(), ImagesFolder(), album_};
}

std::string AlbumRun::ResultPath() const {
  return AlbumPath("album.xml");
}

// For "" the result ends in a slash, so parent_path of it gives the album folder itself, not the
// one above.
std::string AlbumRun::AlbumPath(const std::string& relative) const {
  return album_ + "/" + relative;
}

std::string AlbumRun::Page(const std::string& relative) const {
  return ReadFile(AlbumPath(relative));
}

std::vector<TestPhoto> WriteGeneratedPhotos(const std::string& folder, int width, int height,
                                            int copies) {
  std::filesystem::create_directories(folder);
  const auto at = [&](const std::string& name) { return folder + "/" + name; };
  WritePatternImage(at("plain.jpg"), width, height);
  WriteHalfTransparentPng(at("half.png"), width, height, 200, 40, 40);
  WritePatternImage(at("small.gif"), width / 4, height / 4);
  WritePatternImage(at("web.webp"), width, height);
  WritePatternImage(at("scan.tif"), width / 2, height / 2);
  // Stored with its sides swapped because orientation 6 means a quarter turn: for 400 x 300 the
  // file holds 300 x 400 and shows as 400 x 300.
  WritePatternImage(at("stored.jpg"), height, width);
  WriteWithOrientation(at("stored.jpg"), at("turned.jpg"), 6);
  std::vector<TestPhoto> photos;
  for (int copy = 0; copy < copies; ++copy) {
    for (const char* name :
         {"plain.jpg", "half.png", "small.gif", "web.webp", "scan.tif", "turned.jpg"}) {
      // The number runs on through the copies while the files repeat: with two copies, plain.jpg
      // is both Photo 0 and Photo 6.
      photos.push_back({"Photo " + std::to_string(photos.size()), name});
    }
  }
  return photos;
}

std::vector<std::string> Numbered(int count, const std::string& ending) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(std::to_string(i) + ending);
  // Text order, not number order: for 11 names ending in .jpg, 10.jpg comes between 1.jpg and
  // 2.jpg.
  std::sort(names.begin(), names.end());
  return names;
}

std::string IndexPageName(int index) {
  return index == 0 ? "index.htm" : "index-" + std::to_string(index) + ".htm";
}

std::vector<std::string> IndexPageNames(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(IndexPageName(i));
  return names;
}

std::vector<std::string> RootEntries(std::vector<std::string> fixed,
                                     const std::vector<std::string>& pages) {
  fixed.insert(fixed.end(), pages.begin(), pages.end());
  // Index pages change places here: "-" sorts before ".", so index-1.htm comes ahead of index.htm.
  std::sort(fixed.begin(), fixed.end());
  return fixed;
}

void ExpectSameFolders(const std::string& expected, const std::string& actual) {
  EXPECT_EQ(DifferingEntries(FolderContents(expected), FolderContents(actual)),
            std::vector<std::string>{})
      << "in " << actual;
}

// An empty line in the middle is kept, but a final CR LF adds none: "a", CR LF, CR LF, "b", CR LF
// gives "a", "" and "b". A lone LF stays inside its line.
std::vector<std::string> PageLines(const std::string& page) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < page.size()) {
    std::size_t end = page.find("\r\n", start);
    if (end == std::string::npos) end = page.size();
    lines.push_back(page.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::vector<ResultPhoto> ResultPhotos(const std::string& resultPath) {
  ConfigDocument document;
  std::vector<ResultPhoto> photos;
  if (!document.Open(resultPath, true, false)) return photos;
  for (int i = 0; i < document.GetPhotoCount(); ++i) {
    std::string title, path;
    // A photo that cannot be read is left out, so later entries move up and an index here may
    // differ from the one in the file.
    if (document.GetPhoto(i, title, path)) photos.emplace_back(path, title);
  }
  return photos;
}

std::map<std::string, std::string> SavedStyle(const std::string& resultPath) {
  const std::string result = ReadFile(resultPath);
  std::map<std::string, std::string> style;
  std::smatch element;
  // Without a self-closing style element the map is empty. Values are the raw text between the
  // quotes, with entities such as &amp; left as they are.
  if (!std::regex_search(result, element, std::regex("<style([^>]*)/>"))) return style;
  static const std::regex kAttribute(R"re((\w+)="([^"]*)")re");
  // A named copy, because the iterator below keeps pointing into the string it searches.
  const std::string attributes = element[1];
  for (std::sregex_iterator it(attributes.begin(), attributes.end(), kAttribute), end; it != end;
       ++it) {
    style[(*it)[1]] = (*it)[2];
  }
  return style;
}

void ExpectStyleSavedAsLoaded(const std::string& resultPath,
                              const std::map<std::string, std::string>& style) {
  ConfigDocument document;
  // A failure here ends only this function; the calling test goes on.
  ASSERT_TRUE(document.Open(resultPath, false, true));
  for (const auto& [key, value] : style) {
    std::string saved;
    EXPECT_TRUE(document.GetStyleString(key, saved)) << key;
    EXPECT_EQ(saved, value) << key;
  }
}

std::string HomeAddress() {
  return ALBUM_TEST_HOME;
}

std::string HomeLink() {
  return "<a href=\"" + HomeAddress() + "\">Home</a>";
}

std::string HomeNavigationLine() {
  return "   &nbsp;" + HomeLink() + "&nbsp;";
}

// Only the whole Home link is replaced, so another href="/" in the fixture stays as it is.
std::string ExpectedPage(const std::string& relative) {
  const std::string page =
      ReplaceAll(ReadFile(FixturePath(relative)), "<a href=\"/\">Home</a>", HomeLink());
  return ReplaceAll(page, "@HOME@", HomeAddress());
}

}  // namespace album::test

// Running an album program as its parent application does, on a small
// collection in a fresh folder, and reading what it wrote: the one harness
// of the end-to-end tests, with the names of the numbered files an album
// holds and the Home address the programs were built with.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_support.h"

namespace album::test {

// The five album programs, in the README's order.
const std::vector<std::string>& AlbumPrograms();

// Whether a run passes the fourth argument, which asks for thumbnails.
enum class Thumbnails { kAsked, kNotAsked };

// The colour of a generated source image.
struct Rgb {
  int r;
  int g;
  int b;
};

// One album of `program`: its configuration, the sources in the images
// folder beside it (where a photo's relative path is looked up), and the
// album folder.
class AlbumRun {
 public:
  // In a fresh folder of its own: the configuration at <folder>/config.xml,
  // the album in <folder>/album.
  explicit AlbumRun(std::string program);
  // The same, but the album goes to `albumFolder`.
  AlbumRun(std::string program, std::string albumFolder);
  // A run whose configuration goes to `configPath` and whose album goes to
  // `albumFolder`, where the test wants them (the album's own root, say).
  AlbumRun(std::string program, std::string configPath, std::string albumFolder);

  // The folder of the sources: images beside the configuration.
  std::string ImagesFolder() const;
  // A solid source image of the given size, `name` under the images folder.
  void AddSource(const std::string& name, int width, int height, Rgb colour = {40, 120, 200}) const;
  std::string SourcePath(const std::string& name) const;
  // The folder that holds the configuration and the images folder.
  std::string CollectionFolder() const;

  // Writes `config` anew (every run deletes it) and runs the program on it;
  // its exit code.
  int Run(const TestConfig& config, Thumbnails thumbnails = Thumbnails::kAsked) const;
  // The same run on a configuration given as the text of its file.
  int RunConfiguration(const std::string& xml, Thumbnails thumbnails = Thumbnails::kAsked) const;
  // The same run on one processor only (see RunProgramOnOneProcessor).
  int RunOnOneProcessor(const TestConfig& config) const;
  // The same run, started beside the test (StartedProgram).
  StartedProgram Start(const TestConfig& config, StartedProgram::Processors processors =
                                                     StartedProgram::Processors::kAll) const;
  // The same run in a PID namespace of its own, started as
  // OwnPidNamespaceStart says (ask it first), under RunProgramWithin's hang
  // guard and without LeakSanitizer; -1 where it cannot be, or when it did
  // not exit.
  int RunInOwnPidNamespace(const TestConfig& config) const;
  // The same run under RunWatched's guards.
  RunReport RunWatched(const TestConfig& config, const RunLimits& limits) const;
  // The same run, keeping what the program wrote to either stream.
  ProgramOutput RunCapturingOutput(const TestConfig& config) const;
  // The same run under `limits` (RunProgramWithin).
  ChildEnd RunWithin(const TestConfig& config, const ChildLimits& limits) const;
  // Lets any user run on this collection: read the sources, delete the
  // configuration and write the album. The folders above must let them
  // through too (WhyUserCannotReach with FoldersOfTheRun).
  void OpenToEveryUser() const;
  // The folders a run works in: the sources' and the album's.
  std::vector<std::string> FoldersOfTheRun() const;

  const std::string& ConfigPath() const { return config_; }
  std::string ResultPath() const;
  // A path under the album folder; "" names the folder itself.
  std::string AlbumPath(const std::string& relative) const;
  // The content of a file under the album folder.
  std::string Page(const std::string& relative) const;

 private:
  // Creates the images folder and the album folder where missing.
  void MakeFolders() const;
  // Writes the configuration; the arguments of a run on it.
  std::vector<std::string> Arguments(const std::string& xml, Thumbnails thumbnails) const;

  std::string program_;
  std::optional<TempDir> own_;  // the run's own folder, when it has one
  std::string config_;
  std::string album_;
};

// Generated photos in `folder`, `copies` times over, of about `width` x
// `height`: JPEG, PNG with alpha, GIF, WebP, TIFF and a JPEG turned by its
// EXIF orientation, which is decoded whole; by their names in `folder`.
std::vector<TestPhoto> WriteGeneratedPhotos(const std::string& folder, int width, int height,
                                            int copies);

// "0<ending>" ... "<count - 1><ending>", in the order ListFolder gives.
std::vector<std::string> Numbered(int count, const std::string& ending);
// The index page of number `index` in the album root: index.htm for the
// first, index-<index>.htm after it.
std::string IndexPageName(int index);
// IndexPageName of 0 ... count - 1, in that order.
std::vector<std::string> IndexPageNames(int count);
// The entries of an album root as ListFolder gives them: the `fixed` names
// (folders, the result file) and the index `pages`, sorted.
std::vector<std::string> RootEntries(std::vector<std::string> fixed,
                                     const std::vector<std::string>& pages);

// Expects the same names under both folders, and the same bytes in each
// file: the album `expected` and the same album written another way.
void ExpectSameFolders(const std::string& expected, const std::string& actual);

// The lines of a page, without their CR LF.
std::vector<std::string> PageLines(const std::string& page);

// A photo element of a result file: its path, then its title.
using ResultPhoto = std::pair<std::string, std::string>;
// The photo elements of a result file, read as a configuration is; none
// when it cannot be opened.
std::vector<ResultPhoto> ResultPhotos(const std::string& resultPath);
// The attributes of a result file's style element by name, as they stand in
// the file: an attribute the configuration does not know shows too.
std::map<std::string, std::string> SavedStyle(const std::string& resultPath);
// Checks that the result file, read as a configuration is, holds every
// attribute of `style` with its value.
void ExpectStyleSavedAsLoaded(const std::string& resultPath,
                              const std::map<std::string, std::string>& style);

// The address every Home link points to, as the programs were built.
std::string HomeAddress();
// The Home link as the programs write it.
std::string HomeLink();
// The line of a navigation block that holds the Home link, as the gallery
// and solo pages write it.
std::string HomeNavigationLine();
// A committed expected page or block (tests/fixtures/<relative>) with the
// build's Home address put in. The hand-made pages are written for "/":
// their Home links read <a href="/">Home</a>, or href="@HOME@" where the
// link is a button.
std::string ExpectedPage(const std::string& relative);

}  // namespace album::test

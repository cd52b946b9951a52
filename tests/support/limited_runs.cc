/*
 * Writes one album twice from the same configuration and limits, once held to one processor and
 * once not, and compares how the runs end and what they leave on disk. The constructor gives each
 * run its own copy of the sources, Run stores both ends, and the Expect methods judge those ends
 * and the album folders, so Run has to come first. Mismatches are reported as gtest expectations,
 * which let the test go on and show further ones.
 */
#include "tests/support/limited_runs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <utility>

#include "tests/support/machine_rights.h"

namespace album::test {

namespace fs = std::filesystem;

TestConfig FramedCollection(std::vector<TestPhoto> photos) {
  return {"Limits", "Within", std::move(photos),
          DefaultStyleWith({{"thumb_style", "9"}, {"thumb_border_size", "2"}})};
}

LimitedRuns::LimitedRuns(const std::string& program, const std::string& sources, TestConfig config)
    : one_(program), all_(program), config_(std::move(config)) {
  for (const AlbumRun* run : {&one_, &all_}) {
    fs::copy(sources, run->ImagesFolder(), fs::copy_options::recursive);
    run->OpenToEveryUser();
  }
}

std::string LimitedRuns::WhyUserCannotWorkHere(unsigned user) const {
  std::vector<std::string> folders = one_.FoldersOfTheRun();
  const std::vector<std::string> all = all_.FoldersOfTheRun();
  folders.insert(folders.end(), all.begin(), all.end());
  return WhyUserCannotReach(user, folders);
}

void LimitedRuns::Run(ChildLimits limits) {
  // `limits` is the method's own copy, so the two runs differ in this one field and the caller's
  // limits stay as they were.
  limits.one_processor = true;
  oneEnd_ = one_.RunWithin(config_, limits);
  limits.one_processor = false;
  allEnd_ = all_.RunWithin(config_, limits);
}

void LimitedRuns::ExpectOneProcessorEndsWith(int exitCode) const {
  EXPECT_EQ(testing::PrintToString(oneEnd_), "exit " + std::to_string(exitCode))
      << "on one processor";
}

void LimitedRuns::ExpectAllAsOne() const {
  // A first run that did not exit by itself sets no standard for the second, so nothing is asked
  // of it.
  if (!oneEnd_.Exited()) return;
  EXPECT_EQ(testing::PrintToString(allEnd_), testing::PrintToString(oneEnd_))
      << "on every processor, against on one";
  // After a failure with matching ends the files are not compared; ExpectSameEndAndFiles does that
  // whatever the exit code.
  if (oneEnd_.exit_code != 0) return;
  ExpectWholeAlbum(one_);
  // A second run that ended otherwise has already been reported above, so its folders are not
  // compared as well.
  if (allEnd_.Exited() && allEnd_.exit_code == 0) {
    ExpectSameFolders(one_.AlbumPath(""), all_.AlbumPath(""));
  }
}

void LimitedRuns::ExpectSameEndAndFiles() const {
  EXPECT_TRUE(oneEnd_.Exited()) << "on one processor: " << testing::PrintToString(oneEnd_);
  EXPECT_EQ(testing::PrintToString(allEnd_), testing::PrintToString(oneEnd_))
      << "on every processor, against on one";
  ExpectSameFolders(one_.AlbumPath(""), all_.AlbumPath(""));
}

void LimitedRuns::ExpectExitCodeZeroOnlyForTheWholeAlbum(const AlbumRun& whole) const {
  for (const auto& [run, end] : {std::pair{&one_, &oneEnd_}, std::pair{&all_, &allEnd_}}) {
    if (end->Exited() && end->exit_code == 0) {
      ExpectSameFolders(whole.AlbumPath(""), run->AlbumPath(""));
    }
  }
}

void LimitedRuns::ExpectNothingLeftBehind() const {
  for (const AlbumRun* run : {&one_, &all_}) {
    EXPECT_FALSE(FileExists(run->ConfigPath())) << "the configuration was kept";
    EXPECT_EQ(TemporaryFilesUnder(run->AlbumPath("")), std::vector<std::string>{});
  }
}

void LimitedRuns::ExpectEveryImageAsIn(const AlbumRun& whole) const {
  for (const AlbumRun* run : {&one_, &all_}) {
    for (const char* folder : {"images", "thumbs"}) {
      // The names come from what the limited run wrote, so an image it lacks is no failure here.
      for (const std::string& name : ListFolder(run->AlbumPath(folder))) {
        const std::string file = std::string(folder) + "/" + name;
        // Comparing inside EXPECT_TRUE keeps the bytes of both images out of the failure message,
        // which EXPECT_EQ would print.
        EXPECT_TRUE(ReadFile(run->AlbumPath(file)) == ReadFile(whole.AlbumPath(file)))
            << file << " differs from the one written without limits";
      }
    }
  }
}

void LimitedRuns::ExpectWholeAlbum(const AlbumRun& run) const {
  const int count = static_cast<int>(config_.photos.size());
  EXPECT_EQ(ListFolder(run.AlbumPath("images")), Numbered(count, ".jpg")) << "main images";
  EXPECT_EQ(ListFolder(run.AlbumPath("thumbs")), Numbered(count, ".jpg")) << "thumbnails";
}

std::vector<std::string> TemporaryFilesUnder(const std::string& folder) {
  std::vector<std::string> temporary;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Looks for .tmp anywhere in the name, so both a.tmp and a.tmp12 count, and so would a folder
    // named that way.
    if (name.find(".tmp") != std::string::npos) temporary.push_back(name);
  }
  return temporary;
}

void PrintTo(const LimitCase& c, std::ostream* out) {
  *out << c.name;
}

}  // namespace album::test

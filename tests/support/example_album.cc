#include "tests/support/example_album.h"

#include <filesystem>

#include "tests/support/test_support.h"

namespace album::test {

const std::vector<std::string>& AlbumPrograms() {
  static const std::vector<std::string> programs = {"buttonalbum", "textalbum", "stripalbum",
                                                    "sidealbum", "soloalbum"};
  return programs;
}

std::string ExampleConfigPath() {
  return std::string(ALBUM_EXAMPLES_DIR) + "/album.xml";
}

bool MakeExampleCollection(const std::string& folder) {
  return RunProgram(ProgramPath("make_sample"), {ExampleConfigPath(), folder}) == 0;
}

int RunOnCollection(const std::string& program, const std::string& collection,
                    const std::string& albumFolder) {
  std::filesystem::create_directories(albumFolder);
  const std::string config = collection + "/" + program + "-config.xml";
  WriteFile(config, ReadFile(collection + "/config.xml"));
  return RunProgram(ProgramPath(program),
                    {LaunchToken(), config, albumFolder + "/album.xml", "thumbnails"});
}

}  // namespace album::test

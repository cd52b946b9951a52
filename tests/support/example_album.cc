/*
 * Points the shared test helpers at the example configuration: the sample maker is run on its
 * path, and an album run is handed its text.
 */
#include "tests/support/example_album.h"

#include "tests/support/test_support.h"

namespace album::test {

std::string ExampleConfigPath() {
  return std::string(ALBUM_EXAMPLES_DIR) + "/album.xml";
}

bool MakeExampleCollection(const std::string& folder) {
  return RunProgram(ProgramPath("make_sample"), {ExampleConfigPath(), folder}) == 0;
}

int RunExample(const AlbumRun& run) {
  return run.RunConfiguration(ReadFile(ExampleConfigPath()));
}

}  // namespace album::test

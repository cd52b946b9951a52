// Paths where the system refuses a new file, one for each way it refuses,
// for the statuses the writers report.
#pragma once

#include <optional>
#include <string>

#include "tests/support/test_support.h"
#include "tests/support/tmpfs_mount.h"

namespace album::test {

enum class Refusal {
  kMissingFolder,       // the folder of the file does not exist
  kFolderInTheWay,      // a folder stands at the file's path
  kReadOnlyFileSystem,  // a tmpfs mounted read-only
  kNoSpaceLeft,         // a tmpfs whose space is taken up
};

inline constexpr Refusal kRefusals[] = {Refusal::kMissingFolder, Refusal::kFolderInTheWay,
                                        Refusal::kReadOnlyFileSystem, Refusal::kNoSpaceLeft};

// "MissingFolder", ... for test names.
std::string RefusalName(Refusal refusal);

// Names the cases of a test parameterised by Refusal.
inline constexpr auto ByRefusal = [](const auto& info) { return RefusalName(info.param); };

// A path where a new file is refused as `refusal` says, in a folder or
// file system of its own.
class RefusedPlace {
 public:
  explicit RefusedPlace(Refusal refusal);

  // Empty when the place stands; otherwise why not (mounting its file
  // system was refused).
  const std::string& unavailable() const { return unavailable_; }
  const std::string& path() const { return path_; }

 private:
  TempDir folder_;
  std::optional<TmpfsMount> mount_;
  std::string path_;
  std::string unavailable_;
};

}  // namespace album::test

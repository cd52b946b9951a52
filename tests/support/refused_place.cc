/*
 * Prepares a path for each kind of refusal: two kinds need only the temporary folder, the other
 * two a tmpfs of their own, whose mount error becomes the reason the place is unavailable.
 */
#include "tests/support/refused_place.h"

#include <filesystem>

namespace album::test {

std::string RefusalName(Refusal refusal) {
  switch (refusal) {
    case Refusal::kMissingFolder:
      return "MissingFolder";
    case Refusal::kFolderInTheWay:
      return "FolderInTheWay";
    case Refusal::kReadOnlyFileSystem:
      return "ReadOnlyFileSystem";
    case Refusal::kNoSpaceLeft:
      return "NoSpaceLeft";
  }
  return "Unknown";
}

RefusedPlace::RefusedPlace(Refusal refusal) {
  constexpr const char* kName = "new.file";
  switch (refusal) {
    case Refusal::kMissingFolder:
      path_ = folder_ / "missing/" + kName;
      // Returns rather than breaks, since mount_ is empty here and the code after the switch
      // dereferences it.
      return;
    case Refusal::kFolderInTheWay:
      path_ = folder_ / kName;
      std::filesystem::create_directory(path_);
      return;
    case Refusal::kReadOnlyFileSystem:
      mount_.emplace("ro,size=64k");
      break;
    case Refusal::kNoSpaceLeft:
      mount_.emplace("size=64k");
      // Filling up makes sense only once the mount has succeeded.
      if (mount_->error().empty()) mount_->FillUp();
      break;
  }
  unavailable_ = mount_->error();
  path_ = *mount_ / kName;
}

}  // namespace album::test

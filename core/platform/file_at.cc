#include "core/platform/file_at.h"

#include "core/platform/files.h"

namespace album {

FileAt FileAt::Below(std::string_view name) const {
  return FromSameFolder(JoinPath(name_, name));
}

FileAt FileAt::Above() const {
  return FromSameFolder(FolderToOpen(ParentFolder(name_)));
}

}  // namespace album

// An open listing of a folder's entries, closed when its owner goes.
#pragma once

#include <dirent.h>
#include <fcntl.h>

#include <memory>

#include "core/platform/file_at.h"
#include "core/platform/unique_fd.h"

namespace album {

struct CloseListing {
  void operator()(DIR* listing) const { (void)closedir(listing); }
};
using FolderListing = std::unique_ptr<DIR, CloseListing>;

// The entries of `folder`; null when it cannot be listed.
inline FolderListing OpenListing(const FileAt& folder) {
  UniqueFd fd(openat(folder.folder(), folder.c_name(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return nullptr;
  FolderListing listing(fdopendir(fd.get()));
  // The listing closes the descriptor from now on.
  if (listing) (void)fd.Release();
  return listing;
}

}  // namespace album

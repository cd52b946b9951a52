// An open listing of a folder's entries, closed when its owner goes.
#pragma once

#include <dirent.h>

#include <memory>
#include <string>

namespace album {

struct CloseListing {
  void operator()(DIR* listing) const { (void)closedir(listing); }
};
using FolderListing = std::unique_ptr<DIR, CloseListing>;

// The entries of `folder`; null when it cannot be listed.
inline FolderListing OpenListing(const std::string& folder) {
  return FolderListing(opendir(folder.c_str()));
}

}  // namespace album

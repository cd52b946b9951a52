// The files a run writes while it renders photos, described by folder and
// name, and whether reading a path may read one of them.
#pragma once

#include <string>
#include <vector>

#include "core/platform/file_at.h"
#include "core/platform/file_identity.h"

namespace album {

class WrittenFiles {
 public:
  // Which names are written in a folder (temporary files included, which
  // begin with the name they replace).
  enum class Names {
    kNumbered,    // "<number>.jpg", "<number>.htm": every name that begins with a digit
    kIndexPages,  // "index.htm", "index-<number>.htm": every name that begins with "index"
  };

  // A folder by what it is, not by how it is named: another path to it (a
  // link, a bind mount) is the same folder. A folder that cannot be seen
  // now is left out: nothing can be written there.
  void Add(const FileAt& folder, Names names);

  // Whether opening `path` may read one of these files now or later: some
  // step of the path, links followed, names one; or a link leads nowhere; or
  // the path cannot be followed. A file named from an open folder cannot be
  // walked by name, and so may read one.
  bool MayRead(const FileAt& path) const;

 private:
  struct Folder {
    FileIdentity identity;
    Names names;
  };

  // Whether `name` in the resolved folder `folder` is one of the files.
  bool Holds(const std::string& folder, const std::string& name) const;

  std::vector<Folder> folders_;
};

}  // namespace album

// A file named from a folder the process holds open: the folder's
// descriptor and a path relative to it, as the *at system calls take them.
// A rename of that folder, or another folder made at its old path, changes
// nothing for such a name: it still leads into the folder that was opened.
// A file named by an ordinary path is named from the current folder
// (AT_FDCWD), as open() names it.
#pragma once

#include <fcntl.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/platform/unique_fd.h"

namespace album {

class FileAt {
 public:
  // The empty path, which names no file.
  FileAt() = default;
  // The file that the ordinary `path` names; a path converts on its own,
  // as open() takes either.
  FileAt(std::string path) : name_(std::move(path)) {}
  FileAt(const char* path) : name_(path) {}
  // The file `name` (relative) in the open `folder`; with no folder, `name`
  // is an ordinary path.
  FileAt(std::shared_ptr<const UniqueFd> folder, std::string name)
      : folder_(std::move(folder)), name_(std::move(name)) {}

  // The folder the name starts from: an open folder's descriptor, or
  // AT_FDCWD.
  int folder() const { return folder_ ? folder_->get() : AT_FDCWD; }
  // The path from folder(): relative in an open folder, or the ordinary path.
  const std::string& name() const { return name_; }
  const char* c_name() const { return name_.c_str(); }

  // The file `name` (a path, relative) from the same folder.
  FileAt FromSameFolder(std::string name) const { return FileAt(folder_, std::move(name)); }
  // The file `name` in this folder: name() + "/" + name.
  FileAt Below(std::string_view name) const;
  // The folder this file is in (ParentFolder), as a name that opens it.
  FileAt Above() const;

  friend bool operator==(const FileAt&, const FileAt&) = default;

 private:
  std::shared_ptr<const UniqueFd> folder_;  // null: name_ is an ordinary path
  std::string name_;
};

}  // namespace album

// A file named from a folder the process holds open: the folder's
// descriptor and a path relative to it, as the *at system calls take them.
// A rename of that folder, or another folder made at its old path, changes
// nothing for such a name: it still leads into the folder that was opened.
// A file named by an ordinary path is named from the current folder
// (AT_FDCWD), as open() names it.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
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

  // The same name, pinned to the file that `fd` has open, as it is now: a
  // reader that opens the name takes what it finds only if it is that very
  // file, unchanged (OpensPinnedFile). Another file put at the name, or this
  // one changed, since is not read. Holds no descriptor.
  FileAt PinnedTo(int fd) const;
  // Whether `fd`, opened through this name, has the file it is pinned to,
  // unchanged since; true for a name pinned to none.
  bool OpensPinnedFile(int fd) const;

  friend bool operator==(const FileAt&, const FileAt&) = default;

 private:
  // A file as it stood: which file, and when it last changed (a write, a
  // new link, a rename all change it).
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t changed_seconds = -1;
    long changed_nanoseconds = -1;

    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  // Of the file open as `fd`; one that matches no file when it cannot be
  // looked at.
  static Stamp StampOf(int fd);

  std::shared_ptr<const UniqueFd> folder_;  // null: name_ is an ordinary path
  std::string name_;
  std::optional<Stamp> pinned_;
};

}  // namespace album

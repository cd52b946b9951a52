// File-system helpers: path splitting and joining, folders, deletion,
// replacing files whole. A file the run writes is a FileAt: named from an
// open folder, or by an ordinary path.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "core/platform/file_at.h"
#include "core/platform/file_identity.h"
#include "core/platform/write_status.h"

namespace album {

// Separator of file-system paths.
inline constexpr std::string_view kPathSeparator = "/";

// The part of `path` before its last "/". "." when there is no "/"; empty
// when the only "/" is the first character.
std::string ParentFolder(std::string_view path);

// The path that opens `folder`, a folder as ParentFolder gives it: the
// empty one is "/".
std::string FolderToOpen(const std::string& folder);

// `folder` + "/" + `name`.
std::string JoinPath(std::string_view folder, std::string_view name);

// Creates a folder (mode 0755, umask applies), unless the run is being
// undone (DiskChange). An existing folder, reached through a link too,
// counts as written; a file, a dangling link or anything else in the way as
// refused.
WriteStatus CreateFolder(const FileAt& folder);

// Whether something other than a regular file stands at `file` (a link, a
// folder, a device), or it cannot be looked at; a missing file is none of
// these.
bool HoldsOtherThanFile(const FileAt& file);

// Deletes a regular file, or a symbolic link (never its target); anything
// else at `path` (folder, device, FIFO, socket) stays. Failure is not
// reported.
void DeleteFile(const std::string& path);

// The whole content of a regular file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& content);

// Whether a file can be made at `file`: its folder exists and takes new
// files, and no folder or unwritable file stands there.
bool CanReplaceFile(const FileAt& file);

// Writes all of `content` to `fd`, through interruptions and short writes;
// kWritten, or why the system refused it.
WriteStatus WriteAll(int fd, std::string_view content);

// Writes `content` to a new file in the folder of `file` and renames it over
// `file`, so the file is replaced whole or left as it was: a failure leaves
// no partial or stray file behind. Both are named from file.folder(), so a
// file in an open folder is replaced there, wherever that folder has gone.
// kWritten, or why the system refused it.
WriteStatus ReplaceFile(const FileAt& file, std::string_view content);

// ReplaceFile with the content that `write` puts into the new file's open
// descriptor; unless it returns kWritten (or when it throws), `file` stays
// as it was and its status is returned (or its exception passed on). Once
// written, `replaced` (where given) names `file` pinned to the new file
// (FileAt::PinnedTo), so that reading it back reads this file or nothing.
// The temporary file is recorded while it stands (DiskChange): a run ended
// by a signal removes it.
WriteStatus ReplaceFileWith(const FileAt& file, const std::function<WriteStatus(int fd)>& write,
                            FileAt* replaced = nullptr);

// File paths, looked up by std::string_view too.
using PathSet = std::set<std::string, std::less<>>;

// Removes from `folder` the temporary files that ReplaceFile made for one of
// `targets` (names as folder.Below(name) gives them) and that no writer
// holds: those of a run killed while it wrote. A writer holds a lock on its
// temporary file until it is renamed or gone, and a file is removed only
// while the cleaner holds that lock, so a live writer's file stays whatever
// process or PID namespace it runs in. Every other name stays, and so does
// every file of `kept` (the photos a run names), whatever its name.
void RemoveStaleTemporaryFiles(const FileAt& folder, const PathSet& targets,
                               const std::set<FileIdentity>& kept = {});

}  // namespace album

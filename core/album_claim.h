// A run's hold on its album folder: one run at a time writes into a folder,
// and a run that would destroy one of its own photos writes nothing.
#pragma once

#include <optional>
#include <span>
#include <utility>

#include "core/album_files.h"
#include "core/album_generation.h"
#include "core/photo_record.h"
#include "core/platform/file_locks.h"
#include "core/write_ledger.h"

namespace album {

class AlbumClaim {
 public:
  AlbumClaim(FolderLock lock, AlbumPaths paths, AlbumFiles files)
      : lock_(std::move(lock)), paths_(std::move(paths)), files_(std::move(files)) {}

  // Where the run writes and reads back its album: every file named from
  // the folder held, so that a rename of it takes the run's files with it.
  const AlbumPaths& paths() const { return paths_; }
  // The files the run writes into the album.
  const AlbumFiles& files() const { return files_; }

 private:
  FolderLock lock_;  // held while the claim lives
  AlbumPaths paths_;
  AlbumFiles files_;
};

// Waits until no other run holds the album root (whatever process or PID
// namespace it runs in), then holds it (the folder the root's path names
// then, should the one awaited have been renamed: FolderLock) and lists the
// files of an album of `shape`, named from that folder (by path only where
// it cannot be opened again). None, and the run must then write nothing,
// when the root cannot be held (FolderLock::held: it cannot be opened for
// reading, or its file system refuses locks), or, the root let go, when the
// run would replace a photo's source with other content
// (AlbumFiles::ReplacesAPhotoSource).
std::optional<AlbumClaim> ClaimAlbum(const AlbumPaths& paths, const AlbumShape& shape,
                                     std::span<const PhotoRecord> photos);

// The claim of an album of one page per photo in its root, as the gallery
// and solo layouts write it, with its image folders made (the failures
// recorded in `ledger`).
std::optional<AlbumClaim> ClaimPagePerPhotoAlbum(const AlbumPaths& paths,
                                                 std::span<const PhotoRecord> photos,
                                                 WriteLedger& ledger);

}  // namespace album

#include "core/album_claim.h"

namespace album {

std::optional<AlbumClaim> ClaimAlbum(const AlbumPaths& paths, const AlbumShape& shape,
                                     std::span<const PhotoRecord> photos) {
  // Taken first: another run's files are seen whole, never half written.
  FolderLock lock(paths.root());
  AlbumFiles files(paths, shape);
  if (files.ReplacesAPhotoSource(photos)) return std::nullopt;
  return AlbumClaim(std::move(lock), std::move(files));
}

}  // namespace album

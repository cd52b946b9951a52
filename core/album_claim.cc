#include "core/album_claim.h"

#include <array>

#include "core/shared_strings.h"

namespace album {

std::optional<AlbumClaim> ClaimAlbum(const AlbumPaths& paths, const AlbumShape& shape,
                                     std::span<const PhotoRecord> photos) {
  // Taken first: another run's files are seen whole, never half written.
  // A folder that cannot be held is not written at all: a run into it
  // could mix its album with another's.
  FolderLock lock(paths.root_path());
  if (!lock.held()) return std::nullopt;
  AlbumPaths held = paths.InOpenRoot(lock.OpenFolder());
  AlbumFiles files(held, shape);
  files.NamePhotos(photos);
  if (files.ReplacesAPhotoSource(photos)) return std::nullopt;
  return AlbumClaim(std::move(lock), std::move(held), std::move(files));
}

std::optional<AlbumClaim> ClaimPagePerPhotoAlbum(const AlbumPaths& paths,
                                                 std::span<const PhotoRecord> photos,
                                                 WriteLedger& ledger) {
  auto claim = ClaimAlbum(paths, OnePagePerPhotoInRoot(static_cast<int>(photos.size())), photos);
  if (claim) {
    claim->paths().CreateFolders(std::array{kImagesFolder, kThumbsFolder, kBorderFolder},
                                 claim->files(), ledger);
  }
  return claim;
}

}  // namespace album

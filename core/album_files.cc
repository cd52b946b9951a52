/*
 * Works out, from the shape of an album, the name of every file a run will write, and tests the
 * photos against them. The constructor gathers the names, without touching the disk itself.
 * ReplacesAPhotoSource then matches files by identity rather than by path, so a source reached
 * through another name is still found; it has to run before the first write.
 */
#include "core/album_files.h"

#include <map>
#include <optional>
#include <string>

#include "core/platform/file_identity.h"
#include "core/shared_strings.h"
#include "core/template_engine.h"

namespace album {

AlbumShape OnePagePerPhotoInRoot(int photoCount) {
  return {.photo_count = photoCount,
          .thumbnails = true,
          .photo_pages = false,
          .root_pages = photoCount,
          .navigation_images = {}};
}

AlbumFiles::AlbumFiles(const AlbumPaths& paths, const AlbumShape& shape) : paths_(paths) {
  const int count = shape.photo_count;
  const auto add = [this](const FileAt& file) { files_.insert(file.name()); };
  for (int i = 0; i < count; ++i) {
    add(paths.NumberedImage(kImagesFolder, i));
    if (shape.thumbnails) add(paths.NumberedImage(kThumbsFolder, i));
    if (shape.photo_pages) add(paths.FileIn(kPagesFolder, PageFileName(false, i, count)));
  }
  for (int p = 0; p < shape.root_pages; ++p) {
    add(paths.RootFile(PageFileName(true, p, shape.root_pages)));
  }
  for (int tile = 0; tile < kBorderTileCount; ++tile) {
    add(paths.NumberedImage(kBorderFolder, tile));
  }
  for (const std::string_view button : shape.navigation_images) {
    add(paths.FileIn(kAdvancedFolder, button));
  }
  add(paths.ResultFile());
}

// The cleanup in AlbumPaths::CreateFolders spares only what is recorded here, so this must come
// first. A photo with no identity is passed over.
void AlbumFiles::NamePhotos(std::span<const PhotoRecord> photos) {
  for (const PhotoRecord& photo : photos) {
    if (const std::optional<FileIdentity> source = IdentityOf(photo.path)) {
      photo_sources_.insert(*source);
    }
  }
}

bool AlbumFiles::ReplacesAPhotoSource(std::span<const PhotoRecord> photos) const {
  // The files as they stand now, before anything is written.
  std::multimap<FileIdentity, const std::string*> standing;
  for (const std::string& name : files_) {
    if (const std::optional<FileIdentity> file =
            RegularFileAt(paths_.root().FromSameFolder(name))) {
      // A multimap, because two album names can be links to one file and each must be compared.
      standing.emplace(*file, &name);
    }
  }
  if (standing.empty()) return false;
  for (std::size_t i = 0; i < photos.size(); ++i) {
    const std::optional<FileIdentity> source = IdentityOf(photos[i].path);
    if (!source) continue;
    const std::string ownMainImage =
        paths_.NumberedImage(kImagesFolder, static_cast<int>(i)).name();
    const auto [first, end] = standing.equal_range(*source);
    for (auto file = first; file != end; ++file) {
      // Photo 3 read from main image 3 passes; photo 4 read from that same file makes the run
      // refuse.
      if (*file->second != ownMainImage) return true;
    }
  }
  return false;
}

}  // namespace album

#include "core/album_files.h"

#include <map>
#include <optional>
#include <string>

#include "core/platform/file_identity.h"
#include "core/shared_strings.h"
#include "core/template_engine.h"

namespace album {
namespace {

// The last step of `path`: the name of the file in its folder.
std::string_view FileName(std::string_view path) {
  return path.substr(path.rfind(kPathSeparator) + 1);
}

}  // namespace

AlbumShape OnePagePerPhotoInRoot(int photoCount) {
  return {.photo_count = photoCount,
          .thumbnails = true,
          .photo_pages = false,
          .root_pages = photoCount,
          .navigation_images = {}};
}

AlbumFiles::AlbumFiles(const AlbumPaths& paths, const AlbumShape& shape) : paths_(paths) {
  const int count = shape.photo_count;
  for (int i = 0; i < count; ++i) {
    files_.insert(paths.NumberedImage(kImagesFolder, i));
    if (shape.thumbnails) files_.insert(paths.NumberedImage(kThumbsFolder, i));
    if (shape.photo_pages) files_.insert(paths.FileIn(kPagesFolder, PageFileName(false, i, count)));
  }
  for (int p = 0; p < shape.root_pages; ++p) {
    files_.insert(paths.RootFile(PageFileName(true, p, shape.root_pages)));
  }
  for (int tile = 0; tile < kBorderTileCount; ++tile) {
    files_.insert(paths.NumberedImage(kBorderFolder, tile));
  }
  for (const std::string_view button : shape.navigation_images) {
    files_.insert(paths.FileIn(kAdvancedFolder, button));
  }
  files_.insert(paths.RootFile(FileName(paths.output_path())));
}

bool AlbumFiles::ReplacesAPhotoSource(std::span<const PhotoRecord> photos) const {
  // The files as they stand now, before anything is written.
  std::multimap<FileIdentity, const std::string*> standing;
  for (const std::string& path : files_) {
    if (const std::optional<FileIdentity> file = RegularFileAt(path)) {
      standing.emplace(*file, &path);
    }
  }
  if (standing.empty()) return false;
  for (std::size_t i = 0; i < photos.size(); ++i) {
    const std::optional<FileIdentity> source = IdentityOf(photos[i].path);
    if (!source) continue;
    const std::string ownMainImage = paths_.NumberedImage(kImagesFolder, static_cast<int>(i));
    const auto [first, end] = standing.equal_range(*source);
    for (auto file = first; file != end; ++file) {
      if (*file->second != ownMainImage) return true;
    }
  }
  return false;
}

}  // namespace album

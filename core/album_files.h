// The files one run writes into its album: the files a photo must not be
// read from when the run would replace them with other content, and the
// only files whose stale temporary files the run may remove.
#pragma once

#include <set>
#include <span>
#include <string_view>

#include "core/album_generation.h"
#include "core/photo_record.h"
#include "core/platform/file_identity.h"
#include "core/platform/files.h"

namespace album {

// What a layout writes besides the main images, the sixteen frame tiles and
// the result file, which every run writes.
struct AlbumShape {
  int photo_count = 0;
  bool thumbnails = false;   // thumbs/<i>.jpg
  bool photo_pages = false;  // pages/<i>.htm
  int root_pages = 0;        // index.htm, index-1.htm, ... in the album root
  std::span<const std::string_view> navigation_images;  // in the advanced folder
};

// The shape of the albums with one page per photo in the album root and
// thumbnails always made (stripalbum, sidealbum, soloalbum).
AlbumShape OnePagePerPhotoInRoot(int photoCount);

class AlbumFiles {
 public:
  AlbumFiles(const AlbumPaths& paths, const AlbumShape& shape);

  // Every file, by its name from the album root's folder (FileAt::name of
  // what AlbumPaths gives).
  const PathSet& paths() const { return files_; }

  // Records the files of `photos` (links followed): the cleanup of stale
  // temporary files keeps them, whatever their names.
  void NamePhotos(std::span<const PhotoRecord> photos);
  const std::set<FileIdentity>& photo_sources() const { return photo_sources_; }

  // Whether the run would replace a photo's source with other content: the
  // source (links followed) is a regular file that stands at one of these
  // paths now, other than photo i's own main image, which photo i reads
  // before it writes it.
  bool ReplacesAPhotoSource(std::span<const PhotoRecord> photos) const;

 private:
  AlbumPaths paths_;
  PathSet files_;
  std::set<FileIdentity> photo_sources_;
};

}  // namespace album

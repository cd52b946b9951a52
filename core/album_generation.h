// Steps every layout's generator takes in the same way: the album's paths
// beside the output path, its folders, the sixteen frame tiles and the
// start of the result document (written by core/configuration.h).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/album_builder.h"
#include "core/configuration.h"
#include "core/platform/file_at.h"
#include "core/platform/unique_fd.h"
#include "core/write_ledger.h"

namespace album {

class AlbumFiles;

// The frame tiles border/0.jpg ... border/15.jpg.
inline constexpr int kBorderTileCount = 16;

// Where the files of one album go: folders under the album root, which is
// the folder of the result file. Every file is named from the root: by an
// ordinary path through it, or, once the root is held open (InOpenRoot),
// from that open folder, wherever it is moved meanwhile.
class AlbumPaths {
 public:
  explicit AlbumPaths(std::string outputPath);

  // The same album, its files named from `root`, the album root held open;
  // unchanged without one.
  AlbumPaths InOpenRoot(std::shared_ptr<const UniqueFd> root) const;

  // The root as the output path names it: ParentFolder of it.
  const std::string& root_path() const { return root_path_; }
  // The root itself: "." in the open root, or root_path().
  const FileAt& root() const { return root_; }

  // root/word
  FileAt Folder(std::string_view word) const;
  // root/word/N.jpg: images, thumbnails and tiles are named by their number.
  FileAt NumberedImage(std::string_view word, int number) const;
  // root/word/name
  FileAt FileIn(std::string_view word, std::string_view name) const;
  // root/name
  FileAt RootFile(std::string_view name) const;
  // The result file: root/ the last step of the output path.
  FileAt ResultFile() const;

  // Creates root/word for each word, and clears the root and those folders
  // of the temporary files of `files` that an earlier, killed run left
  // behind (never a photo the run names: AlbumFiles::NamePhotos). A folder
  // that cannot be made (something else stands there) goes into `ledger`.
  void CreateFolders(std::span<const std::string_view> words, const AlbumFiles& files,
                     WriteLedger& ledger) const;

 private:
  std::string output_path_;
  std::string root_path_;
  FileAt root_;
};

// Renders the sixteen frame tiles into the border folder, whatever the style.
void RenderBorderTiles(const AlbumBuilder& builder, const AlbumPaths& paths, WriteLedger& ledger);

// What every generator does once its folders stand: begins the result
// document, formats the template values for the photo count (the only
// formatting before the pages) and renders the sixteen tiles. False when the
// document could not be begun; nothing else is written then.
bool BeginAlbum(AlbumBuilder& builder, const AlbumPaths& paths, ResultDocument& result,
                WriteLedger& ledger);

}  // namespace album

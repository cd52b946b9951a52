// Steps every layout's generator takes in the same way: the album's paths
// beside the output path, its folders, the sixteen frame tiles and the
// start of the result document (written by core/configuration.h).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/album_builder.h"
#include "core/configuration.h"
#include "core/write_ledger.h"

namespace album {

class AlbumFiles;

// The frame tiles border/0.jpg ... border/15.jpg.
inline constexpr int kBorderTileCount = 16;

// Where the files of one album go: folders under the album root, which is
// the folder of the result file.
class AlbumPaths {
 public:
  explicit AlbumPaths(std::string outputPath);

  const std::string& output_path() const { return output_path_; }
  const std::string& root() const { return root_; }

  // root/word
  std::string Folder(std::string_view word) const;
  // root/word/N.jpg: images, thumbnails and tiles are named by their number.
  std::string NumberedImage(std::string_view word, int number) const;
  // root/word/name
  std::string FileIn(std::string_view word, std::string_view name) const;
  // root/name
  std::string RootFile(std::string_view name) const;

  // Creates root/word for each word, and clears the root and those folders
  // of the temporary files of `files` that an earlier, killed run left
  // behind. A folder that cannot be made (something else stands there)
  // goes into `ledger`.
  void CreateFolders(std::span<const std::string_view> words, const AlbumFiles& files,
                     WriteLedger& ledger) const;

 private:
  std::string output_path_;
  std::string root_;
};

// folder/name: a file in a folder the generator handed to a layout.
std::string FileInFolder(std::string_view folder, std::string_view name);

// Renders the sixteen frame tiles into the border folder, whatever the style.
void RenderBorderTiles(const AlbumBuilder& builder, const AlbumPaths& paths, WriteLedger& ledger);

// What every generator does once its folders stand: begins the result
// document, formats the template values for the photo count (the only
// formatting before the pages) and renders the sixteen tiles. False when the
// document could not be begun; nothing else is written then.
bool BeginAlbum(AlbumBuilder& builder, const AlbumPaths& paths, ResultDocument& result,
                WriteLedger& ledger);

}  // namespace album

/*
 * Names an album's files below one root and takes the opening steps of a run. AlbumPaths derives
 * the root from the output path, and its naming methods all build on that root, so exchanging it
 * in InOpenRoot moves them together. CreateFolders readies the folders, after which BeginAlbum
 * starts the result document and renders the tiles.
 */
#include "core/album_generation.h"

#include <string>

#include "core/album_files.h"
#include "core/platform/files.h"
#include "core/shared_strings.h"

namespace album {

namespace {

// The last step of `path`: the name of the file in its folder.
std::string_view FileName(std::string_view path) {
  // Without a separator rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
  return path.substr(path.rfind(kPathSeparator) + 1);
}

}  // namespace

AlbumPaths::AlbumPaths(std::string outputPath)
    : output_path_(std::move(outputPath)),
      root_path_(ParentFolder(output_path_)),
      root_(root_path_) {}

AlbumPaths AlbumPaths::InOpenRoot(std::shared_ptr<const UniqueFd> root) const {
  // The copy keeps the output path, from which ResultFile still takes its name.
  AlbumPaths held = *this;
  if (root) held.root_ = FileAt(std::move(root), ".");
  return held;
}

FileAt AlbumPaths::Folder(std::string_view word) const {
  return root_.Below(word);
}

FileAt AlbumPaths::NumberedImage(std::string_view word, int number) const {
  return FileIn(word, std::to_string(number) + ".jpg");
}

FileAt AlbumPaths::FileIn(std::string_view word, std::string_view name) const {
  return Folder(word).Below(name);
}

FileAt AlbumPaths::RootFile(std::string_view name) const {
  return root_.Below(name);
}

FileAt AlbumPaths::ResultFile() const {
  return RootFile(FileName(output_path_));
}

void AlbumPaths::CreateFolders(std::span<const std::string_view> words, const AlbumFiles& files,
                               WriteLedger& ledger) const {
  // A run killed while it replaced a file left the temporary file behind;
  // the next run into the same folders takes it away.
  RemoveStaleTemporaryFiles(root_, files.paths(), files.photo_sources());
  for (const std::string_view word : words) {
    const FileAt folder = Folder(word);
    // The folder is made before it is cleaned; a failure is recorded and the loop goes on to the
    // next word.
    ledger.Record(CreateFolder(folder));
    RemoveStaleTemporaryFiles(folder, files.paths(), files.photo_sources());
  }
}

void RenderBorderTiles(const AlbumBuilder& builder, const AlbumPaths& paths, WriteLedger& ledger) {
  for (int tile = 0; tile < kBorderTileCount; ++tile) {
    // Each status is recorded separately, so one failed tile does not stop the others.
    ledger.Record(builder.RenderBorderTile(paths.NumberedImage(kBorderFolder, tile), tile));
  }
}

bool BeginAlbum(AlbumBuilder& builder, const AlbumPaths& paths, ResultDocument& result,
                WriteLedger& ledger) {
  if (!result.Begin(builder.settings)) return false;
  builder.settings.FormatTemplateValues(builder.PhotoCount());
  RenderBorderTiles(builder, paths, ledger);
  return true;
}

}  // namespace album

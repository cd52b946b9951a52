#include "core/album_generation.h"

#include <string>

#include "core/album_files.h"
#include "core/platform/files.h"
#include "core/shared_strings.h"

namespace album {

AlbumPaths::AlbumPaths(std::string outputPath)
    : output_path_(std::move(outputPath)), root_(ParentFolder(output_path_)) {}

std::string AlbumPaths::Folder(std::string_view word) const {
  return JoinPath(root_, word);
}

std::string AlbumPaths::NumberedImage(std::string_view word, int number) const {
  return FileIn(word, std::to_string(number) + ".jpg");
}

std::string AlbumPaths::FileIn(std::string_view word, std::string_view name) const {
  return JoinPath(Folder(word), name);
}

std::string AlbumPaths::RootFile(std::string_view name) const {
  return JoinPath(root_, name);
}

void AlbumPaths::CreateFolders(std::span<const std::string_view> words, const AlbumFiles& files,
                               WriteLedger& ledger) const {
  // A run killed while it replaced a file left the temporary file behind;
  // the next run into the same folders takes it away.
  RemoveStaleTemporaryFiles(root_, files.paths());
  for (const std::string_view word : words) {
    const std::string folder = Folder(word);
    ledger.Record(CreateFolder(folder));
    RemoveStaleTemporaryFiles(folder, files.paths());
  }
}

std::string FileInFolder(std::string_view folder, std::string_view name) {
  return JoinPath(folder, name);
}

void RenderBorderTiles(const AlbumBuilder& builder, const AlbumPaths& paths, WriteLedger& ledger) {
  for (int tile = 0; tile < kBorderTileCount; ++tile) {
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

// A program on the real entry point whose generator only writes the result
// document, so the process-level behaviour can be tested without a layout.
#include <array>

#include "core/album_files.h"
#include "core/album_generation.h"
#include "core/entry.h"
#include "core/shared_strings.h"

namespace {

bool GenerateStubAlbum(album::AlbumBuilder& builder, const std::string& outputPath,
                       bool makeThumbnails) {
  const album::AlbumPaths paths(outputPath);
  album::WriteLedger ledger;
  if (makeThumbnails) {
    paths.CreateFolders(std::array{album::kThumbsFolder}, album::AlbumFiles(paths, {}), ledger);
  }
  album::ResultDocument result;
  if (!result.Begin(builder.settings)) return false;
  if (result.AddPhotos(builder.photos) < builder.PhotoCount()) return false;
  const bool saved = result.Finish(builder.settings, outputPath);
  return saved && ledger.whole();
}

}  // namespace

int main(int argc, char** argv) {
  return album::AlbumMain(argc, argv, GenerateStubAlbum);
}

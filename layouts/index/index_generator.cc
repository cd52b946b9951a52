/*
 * Generates an album with index pages and a page per photo. GenerateIndexAlbum claims the output,
 * creates the folders, lets the layout draw its buttons, renders the photos together with their
 * pages, saves the result file and writes the index pages last. The layout supplies the page and
 * button writers as callbacks. Refused files are gathered in a ledger and decide the return value
 * at the end, while a failed claim or result document stops the run at once.
 */
#include "layouts/index/index_generator.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <vector>

#include "core/album_claim.h"
#include "core/album_files.h"
#include "core/album_generation.h"
#include "core/photo_pass.h"
#include "core/shared_strings.h"
#include "core/template_engine.h"
#include "layouts/index/index_pages.h"

namespace album::index {

namespace {

// What the album holds besides the main images, the tiles and the result
// file: a page per photo in the pages folder, the index pages, the buttons.
AlbumShape IndexAlbumShape(const AlbumBuilder& builder, bool thumbnails,
                           std::span<const std::string_view> navigationImages) {
  // The root pages are counted by the same PaginateIndex call as in the final loop, so the claim
  // and the pages written agree as long as the table size does not change between them.
  const int photoCount = builder.PhotoCount();
  return {.photo_count = photoCount,
          .thumbnails = thumbnails,
          .photo_pages = true,
          .root_pages =
              PaginateIndex(photoCount, builder.settings.table_columns, builder.settings.table_rows)
                  .page_count,
          .navigation_images = navigationImages};
}

}  // namespace

bool GenerateIndexAlbum(AlbumBuilder& builder, const std::string& outputPath, bool makeThumbnails,
                        const IndexAlbumLayout& layout) {
  // Claimed before any folder or file is made, so a refused claim leaves the output as it was. The
  // claim lives until the function returns, which keeps the paths taken from it usable.
  const auto claim = ClaimAlbum(
      AlbumPaths(outputPath),
      IndexAlbumShape(builder, makeThumbnails, layout.navigation_image_names), builder.photos);
  if (!claim) return false;
  const AlbumPaths& paths = claim->paths();
  WriteLedger ledger;
  // A layout without buttons leaves this callback null, and then neither the button folder nor the
  // images are made.
  const bool drawsButtons = layout.write_navigation_images != nullptr;
  std::vector<std::string_view> folders = {kImagesFolder, kThumbsFolder, kPagesFolder,
                                           kBorderFolder};
  if (drawsButtons) folders.push_back(kAdvancedFolder);
  paths.CreateFolders(folders, claim->files(), ledger);
  if (drawsButtons) {
    ledger.Record(layout.write_navigation_images(builder, paths.Folder(kAdvancedFolder)));
  }

  ResultDocument result;
  if (!BeginAlbum(builder, paths, result, ledger)) return false;
  const int photoCount = builder.PhotoCount();

  // The photo loop's elements, main images, thumbnails (scaled from the
  // main images) and pages, as far as the elements go.
  const int reached = result.AddPhotos(builder.photos);
  RenderPhotos(builder, paths, reached,
               {.thumbnails = makeThumbnails,
                .thumbnail_source = ThumbnailSource::kMainImage,
                .page_folders = {{paths.Folder(kPagesFolder), PageFolder::Names::kNumbered}},
                .rendered =
                    [&](int i) {
                      // The name is built with the same kind, index and count that the button row
                      // uses for its links, so the links on neighbouring pages lead to this file.
                      return layout.write_photo_page(
                          builder.settings, builder.photos[i],
                          paths.FileIn(kPagesFolder, PageFileName(false, i, photoCount)), i,
                          photoCount);
                    }},
               ledger);
  // The photos reached are rendered by now, but an incomplete album gets neither a result file nor
  // index pages.
  if (reached < photoCount) return false;

  if (!result.Finish(builder.settings, paths.ResultFile())) return false;

  const IndexPagination pages =
      PaginateIndex(photoCount, builder.settings.table_columns, builder.settings.table_rows);
  for (int p = 0; p < pages.page_count; ++p) {
    const long long first = static_cast<long long>(p) * pages.per_page;
    // With 12 photos per page, page 2 covers [24, 36) even if the album ends at 30; the page
    // writer leaves the rest empty. The sum is formed in 64 bits and capped, so the cast to int
    // below cannot overflow.
    const long long end = std::min<long long>(first + pages.per_page, INT_MAX);
    ledger.Record(layout.write_index_page(
        builder.settings, builder.photos, paths.RootFile(PageFileName(true, p, pages.page_count)),
        static_cast<int>(first), static_cast<int>(end), p, pages.page_count));
  }
  // A file that could not be written did not stop the run, but it makes the result false here.
  return ledger.whole();
}

}  // namespace album::index

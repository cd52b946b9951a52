// The photo loop that every generator runs: each photo's main image and
// thumbnail, rendered on the processors the process may use, with the
// files, records and pages a run on one processor gives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/album_builder.h"
#include "core/album_generation.h"
#include "core/photo_renderer.h"
#include "core/platform/render_footprint.h"
#include "core/platform/written_files.h"
#include "core/write_ledger.h"

namespace album {

// A folder that pages go into while photos render, and the names they take
// there: kNumbered for "<number>.htm", kIndexPages for "index.htm",
// "index-<number>.htm".
struct PageFolder {
  using Names = WrittenFiles::Names;
  FileAt folder;
  Names names;
};

struct PhotoPass {
  // Whether thumbnails are made, and from what.
  bool thumbnails = true;
  ThumbnailSource thumbnail_source = ThumbnailSource::kSource;
  // Where `rendered` writes pages.
  std::vector<PageFolder> page_folders;
  // Called on the calling thread for each photo in order, once its images
  // are rendered and its record holds their sizes; writes its page, if any,
  // and says what became of it.
  std::function<WriteStatus(int)> rendered;
};

// Renders photos 0 ... count - 1 of `builder` into the images and thumbs
// folders of `paths`: photo i's main image images/i.jpg, then its
// thumbnail thumbs/i.jpg, then pass.rendered(i), as a loop over the photos
// would, but several photos at once: two for every three processors the
// process may use (at least two on two; one at a time on a single
// processor), no more than the threads and descriptors the process may
// still take allow. A render starts only once its footprint fits beside
// the renders under way (RenderRoom): within what the address-space limit
// and the memory control groups leave the process, and no more at once than
// PassMemory() (a larger photo renders alone). A photo that does not
// fit even alone is not rendered at all: short of memory, on every
// processor count alike. Every file comes out as from that loop; a render
// that ran short of a thread, a descriptor or memory beside the others
// renders again, alone, in its turn. What became of every image and page
// goes into `ledger`. The style values a render reads are taken when the
// call begins: pages written meanwhile change none of them. A photo whose
// source is (or may be) a file the pass writes is rendered in its turn:
// after every earlier photo and page, before any later render.
void RenderPhotos(AlbumBuilder& builder, const AlbumPaths& paths, int count, const PhotoPass& pass,
                  WriteLedger& ledger);

// What the photos rendering at once may hold, by the memory of their
// footprints, where no limit leaves less: half the memory the system has
// available when the pass begins, and never less than lets a dozen 12 MP
// photos render side by side (a larger photo renders alone).
std::int64_t PassMemory();

}  // namespace album

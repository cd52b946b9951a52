#include "core/album_builder.h"

#include "core/platform/imaging_library.h"

namespace album {

AlbumBuilder::AlbumBuilder() {
  StartImagingLibrary();
}

}  // namespace album

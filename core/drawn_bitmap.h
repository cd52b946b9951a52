// Bitmaps a layout draws pixel by pixel (the navigation buttons), saved as
// JPEG files without the imaging layer showing through.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/platform/file_at.h"
#include "core/platform/write_status.h"

namespace album {

// One pixel of a drawn bitmap: 0xAARRGGBB, that is blue, green, red and
// alpha bytes in memory.
using BitmapPixel = std::uint32_t;

// COLORREF `colorRef` (0x00BBGGRR, red in the low byte) as an opaque pixel.
BitmapPixel OpaquePixel(int colorRef);

// Saves a `width` x `height` bitmap whose rows are stored bottom-up as an
// upright JPEG file at `quality`, held to 1 ... 100; the alpha byte is not
// read. The file is written whole or not at all: kWritten, or why not (left
// out when a side is below 1 or `pixels` is too short).
WriteStatus SaveBottomUpBitmapAsJpeg(const FileAt& path, std::span<const BitmapPixel> pixels,
                                     int width, int height, int quality);

}  // namespace album

/*
 * Turns COLORREF values into opaque pixels and saves drawn pixel rows as JPEG, handing imaging and
 * memory exceptions back as a WriteStatus.
 */
#include "core/drawn_bitmap.h"

#include <new>

#include "core/platform/imaging.h"

namespace album {

BitmapPixel OpaquePixel(int colorRef) {
  return OpaqueColor(colorRef);
}

WriteStatus SaveBottomUpBitmapAsJpeg(const FileAt& path, std::span<const BitmapPixel> pixels,
                                     int width, int height, int quality) {
  try {
    Bitmap bitmap = Bitmap::FromPixels(width, height, pixels);
    // Rows arrive bottom row first; unflipped, the picture would be saved upside down.
    bitmap.FlipVertical();
    SaveJpeg(bitmap, path, quality);
    return WriteStatus::kWritten;
  } catch (const ImagingError& error) {
    return error.status();
  } catch (const std::bad_alloc&) {
    return WriteStatus::kShortOfResources;
  }
}

}  // namespace album

// BMP photos, which the image library reads only through ImageMagick: that
// library held to its BMP coder alone, to memory (no pixel cache spilled
// to disk, no temporary file) and to the calling thread, and handed only
// files this program has told to be BMPs by their headers. For the image
// layer's own files only.
#pragma once

#include <cstdint>
#include <mutex>
#include <vips/vips8>

#include "core/platform/bmp_header.h"

namespace album {

// Holds ImageMagick to its BMP coder, to memory and to one thread; once,
// before the image library first uses it.
void ConfineBmpDecoder();

// The bytes the decoder holds at once to decode a picture of `header`,
// beside the file's bytes: the coder's copy of the pixel data, its pixel
// cache (8 bytes a pixel, 10 with a colour table), and a second cache
// while it turns a top-down picture's rows around.
std::int64_t BmpDecoderBytes(const BmpHeader& header);

// Whether ImageMagick's own limits (those the system's policy sets it)
// let it decode a picture of `header`: a larger one is no photo it reads.
bool BmpDecoderTakes(const BmpHeader& header);

// A decode of a BMP file: its bytes read from `fd` (up to the most the
// header says a decode reads), decoded whole by ImageMagick, one picture at
// a time in the process (its limits count every picture it holds at once,
// so two side by side could fail where each alone fits). The picture is
// valid while this lives, and every image drawn from it must be gone when
// this ends.
class BmpDecode {
 public:
  // Throws vips::VError when the bytes cannot be read or decoded, or
  // decode to another size than the header's.
  BmpDecode(int fd, const BmpHeader& header);
  ~BmpDecode();
  BmpDecode(const BmpDecode&) = delete;
  BmpDecode& operator=(const BmpDecode&) = delete;

  const vips::VImage& picture() const { return picture_; }

 private:
  // Released after the picture: everything drawn from the picture must be
  // gone before this ends.
  std::unique_lock<std::mutex> turn_;
  vips::VImage picture_;
};

}  // namespace album

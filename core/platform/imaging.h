// The imaging layer: bitmaps drawn on our own pixels, image files decoded and
// scaled, and JPEG files written. Nothing of the image library underneath
// shows through this header.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/file_at.h"
#include "core/platform/render_footprint.h"
#include "core/platform/write_status.h"

namespace album {

class ShrunkPicture;

// Any failure of an image operation, and what it means for the file that
// was to be written: left out (a source that cannot be decoded, a size the
// rules do not make, no encoder), refused by the system as it was written,
// or short of a thread, a descriptor or memory.
class ImagingError : public std::runtime_error {
 public:
  explicit ImagingError(const std::string& what, WriteStatus status = WriteStatus::kLeftOut)
      : std::runtime_error(what), status_(status) {}

  WriteStatus status() const { return status_; }

 private:
  WriteStatus status_;
};

// A bitmap or decoded image of more pixels than this counts as memory
// exhausted, so an absurd size or a decompression bomb makes no file.
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 28;

// The widest and tallest picture a JPEG file can hold.
inline constexpr int kMaxJpegSide = 65500;

// What one render of a photo may need of the process beside the thread it
// runs on: the threads of the image library and of its decoders, and the
// descriptors of its source (and the library's copy) and of its new file
// (and the copy that keeps the file locked until it is renamed).
int RenderThreadsAtMost();
inline constexpr int kRenderDescriptors = 4;

// COLORREF 0x00BBGGRR (red in the low byte) as an opaque pixel 0xFFRRGGBB.
// The high byte is ignored.
std::uint32_t OpaqueColor(int colorRef);

// Width x height 32-bit pixels 0xAARRGGBB (blue, green, red, alpha bytes in
// memory), top row first, rows without gaps.
class Bitmap {
 public:
  // All pixels 0 (transparent black). Throws ImagingError when a side is 0
  // or less or the bitmap would hold more than kMaxImagePixels.
  Bitmap(int width, int height);

  // A bitmap over a copy of `pixels` (width x height, top row first). The
  // alpha byte is not read: every pixel becomes opaque. Throws ImagingError
  // as the constructor does, or when `pixels` is too short.
  static Bitmap FromPixels(int width, int height, std::span<const std::uint32_t> pixels);

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint32_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const std::uint32_t* Row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * width_;
  }
  std::uint32_t Pixel(int x, int y) const { return Row(y)[x]; }

  // Every pixel set to `color`.
  void Clear(std::uint32_t color);

  // A 1-pixel line from (x0, y0) to (x1, y1), both end points included,
  // rasterised with Bresenham's algorithm; pixels outside the bitmap are
  // cut off.
  void DrawLine(std::uint32_t color, int x0, int y0, int x1, int y1);

  // The outline of a rectangle: the columns x and x + w and the rows y and
  // y + h, between those corners.
  void DrawRectangle(std::uint32_t color, int x, int y, int w, int h);

  // The pixels x ... x + w - 1, y ... y + h - 1, clipped to the bitmap.
  void FillRectangle(std::uint32_t color, int x, int y, int w, int h);

  // Fills the rectangle as FillRectangle does, with `texture` repeated in
  // both directions so that its top-left pixel lies at (originX, originY).
  void FillRectangleWithTexture(const Bitmap& texture, int originX, int originY, int x, int y,
                                int w, int h);

  // Reverses the order of the rows.
  void FlipVertical();

 private:
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
};

// Saves `bitmap` as a JPEG file at `quality`, held to 1 ... 100. The file is
// written whole or not at all (an earlier file of that name then stays).
// Throws ImagingError on any failure.
void SaveJpeg(const Bitmap& bitmap, const FileAt& path, int quality);

// A picture made from a source image: `width` x `height` pixels cleared to
// `background`, the source's top-left `cropWidth` x `cropHeight` pixels
// scaled onto all of them (transparent source pixels let the background
// show; a crop side of 0 draws nothing), and with `ring` the outermost ring
// of pixels painted `background`. Colours are opaque 0xFFRRGGBB.
struct ScaledDrawing {
  int width = 0;
  int height = 0;
  int cropWidth = 0;
  int cropHeight = 0;
  std::uint32_t background = 0xFF000000;
  bool ring = false;
};

// An image file to draw from, in any format the image library reads. Opening
// reads only what the size needs; pixels are decoded while drawing. The
// picture is the upright one: an EXIF orientation of 2 ... 8 is applied while
// decoding, and the size is the upright size (sides swapped for 5 ... 8).
class SourceImage {
 public:
  // Throws ImagingError when the file cannot be read as an image, holds
  // more than kMaxImagePixels or is wider or taller than kMaxJpegSide (its
  // main image could not be written). A pinned path (FileAt::PinnedTo) is
  // read, now and while drawing, only as the very file it is pinned to.
  static SourceImage Open(const FileAt& path);

  int width() const { return width_; }
  int height() const { return height_; }
  const FileAt& path() const { return path_; }

  // The most a render of `drawing` from it (SaveScaledJpeg) may take of the
  // process: an upper bound, whatever the processor count, not a typical
  // figure.
  Footprint FootprintOf(const ScaledDrawing& drawing) const;

 private:
  // How the file is decoded, as far as the process's resources go.
  enum class Decoder {
    kShrinkingJpeg,  // a JPEG decoder that can shrink while decoding
    kPlain,          // any other decoder that runs on the library's threads
    kTiledHeif,      // a HEIF decoder that starts threads of its own
    kAv1,            // an AV1 decoder that starts a thread per processor
  };

  // `width` x `height` as stored, before `orientation` is applied.
  SourceImage(FileAt path, int width, int height, int orientation, Decoder decoder,
              const DecodeTraits& traits);

  // The threads its decoder starts of its own, beside the library's, on
  // the processors this process may use now; and those `decoder` starts on
  // `processors`.
  int decoder_threads() const;
  static int DecoderThreads(Decoder decoder, int processors);

  FileAt path_;
  int width_;
  int height_;
  int orientation_;
  Decoder decoder_;
  DecodeTraits traits_;

  friend class SourceDecode;
};

// Renders `drawing` and saves it as SaveJpeg does; the crop is the top-left
// of the upright picture. Rows stream from the decoder to the encoder, so a
// big photo is never held whole in memory, unless its orientation turns it
// or flips it upside down: then the decoded picture (3 bytes a pixel) is
// held while it is turned. A big JPEG is shrunk while it is decoded, before
// any turn, when the target is small. Throws ImagingError when a side is 0
// or less, the picture would hold more than kMaxImagePixels, or decoding or
// writing fails; with status kShortOfResources when the threads or the
// descriptors the decoder needs cannot be had now (it is not started then:
// some decoders hang or abort when a thread of theirs cannot start), or
// when the system refused memory, a thread or a descriptor meanwhile.
// Returns `path` pinned to the file written (FileAt::PinnedTo): a source
// opened through it is that file or none.
FileAt SaveScaledJpeg(const SourceImage& source, const ScaledDrawing& drawing, const FileAt& path,
                      int quality);

// The largest factor (8, 4 or 2) by which a picture can be shrunk before it
// is scaled for `drawing` with no fewer pixels than the drawing shows of it;
// 1 when none can.
int ShrinkFactorFor(const ScaledDrawing& drawing);

// Which pixels of a main image its thumbnail is made from: those the JPEG
// file gets, ring included, or those under the ring (the source's own).
enum class SamplePoint { kAsWritten, kUnderRing };

// SaveScaledJpeg that also adds every row of the picture, at `point`, to
// `sample` on its way to the encoder (one pass of the decoder feeds both).
// The sample is complete once the whole picture was drawn, whether or not
// the file took it: where the system refuses the file, the picture is still
// drawn to its end. Returns the file written as the other does.
FileAt SaveScaledJpeg(const SourceImage& source, const ScaledDrawing& drawing, const FileAt& path,
                      int quality, ShrunkPicture& sample, SamplePoint point);

// Renders `drawing` from a complete sample of the picture, as SaveScaledJpeg
// renders it from a source shrunk while decoding by the sample's factor, and
// saves it the same way. Throws ImagingError as that does, and when the
// sample is not complete.
void SaveScaledJpeg(const ShrunkPicture& sample, const ScaledDrawing& drawing, const FileAt& path,
                    int quality);

// The image encoders this layer offers, found by MIME type.
enum class EncoderClsid { kJpeg };

struct ImageCodecInfo {
  EncoderClsid clsid;
  std::u16string_view formatDescription;
  std::u16string_view mimeType;
};

// The encoder list, in its fixed order.
std::span<const ImageCodecInfo> ImageEncoders();

// The first encoder of the list whose MIME type equals `mimeType` exactly.
// Throws ImagingError when there is none.
EncoderClsid GetEncoderClsid(std::u16string_view mimeType);

// False when `a` and `b` have the same length and the same code unit at
// every position; true otherwise. A missing string is the empty one.
bool WideStringsDiffer(std::u16string_view a, std::u16string_view b);

}  // namespace album

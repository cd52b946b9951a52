#include "core/platform/photo_formats.h"

#include <vips/vips.h>

#include <algorithm>

#include "core/platform/allocator.h"
#include "core/platform/bmp_decoder.h"

namespace album {
namespace {

// The loaders photos are read with, by class: every loader of each (from a
// file, a buffer or a source) stays. ImageMagick's is kept for BMP alone,
// and only its buffer loader: the bytes this program read and told to be a
// BMP. JPEG 2000 and JPEG XL stay blocked: no camera or phone keeps photos
// in them, and neither decoder's memory has a bound this program could
// state (OpenJPEG holds an untiled picture whole at 4 bytes a sample with
// its code blocks beside it; libjxl 0.7 holds frames, groups and patches
// as each file's coding tools decide, on a thread pool of its own).
constexpr const char* kPhotoLoaders[] = {
    "VipsForeignLoadJpeg", "VipsForeignLoadPng",          "VipsForeignLoadNsgif",
    "VipsForeignLoadGif",  "VipsForeignLoadTiff",         "VipsForeignLoadWebp",
    "VipsForeignLoadHeif", "VipsForeignLoadMagickBuffer",
};

// A HEIF picture of tiles decodes them on threads of its own, each with a
// decoder thread beside it; a single picture's decoder starts one thread.
constexpr int kHevcGridThreads = 8;
constexpr int kHevcThreads = 1;

std::int64_t Pixels(const PhotoHeader& header) {
  return std::int64_t{header.width} * header.height;
}

std::int64_t PictureBytes(const PhotoHeader& header) {
  return Pixels(header) * header.bands * header.sample_bytes;
}

// Every block's coefficients, 2 bytes each: a full-size plane for the
// luma (or each component of a picture without chroma subsampling) and
// smaller ones for the chroma, padded to whole MCUs.
std::int64_t CoefficientBytes(const PhotoHeader& header) {
  constexpr int kBytesPerCoefficient = 2;
  constexpr int kMcuSide = 16;
  const auto padded = [](std::int64_t side) { return (side + kMcuSide - 1) / kMcuSide * kMcuSide; };
  const std::int64_t plane = padded(header.width) * padded(header.height);
  const std::int64_t planes = header.bands == 3
                                  ? plane + 2 * plane / header.pixels_per_chroma_sample
                                  : plane * header.bands;
  return planes * kBytesPerCoefficient;
}

// A HEIF decoder's planes of the coded pictures, `copies` times: the colour
// picture at `colourSamplesPerTwoPixels` samples for two pixels (3 for
// 4:2:0, 6 for 4:4:4) and an alpha picture beside it, one grey sample a
// pixel.
std::int64_t HeifPlaneBytes(const PhotoHeader& header, int colourSamplesPerTwoPixels, int copies) {
  const bool alpha = header.bands == 4 || header.bands == 2;
  const std::int64_t samples = Pixels(header) * (colourSamplesPerTwoPixels + (alpha ? 2 : 0)) / 2;
  return samples * header.sample_bytes * copies;
}

// What the TIFF decoder holds beside the stored strip or tile it reads
// first: a strip as decoded (a row, where the image library reads a big
// strip's rows one by one), or two rows of tiles (the library's cache) and
// the tile being decoded (measured: a strip above a PNG's rows).
std::int64_t TiffDecoderBytes(const PhotoHeader& header) {
  const TiffLayout& layout = header.tiff;
  std::int64_t decoded = layout.read_by_rows ? layout.row_bytes : layout.block_bytes;
  if (layout.tiled) {
    const std::int64_t tilesAcross =
        (header.width + layout.block_width - 1) / std::max(layout.block_width, 1);
    decoded = (2 * tilesAcross + 1) * layout.block_bytes;
  }
  return decoded + layout.largest_stored_block;
}

}  // namespace

void ReadPhotoFormatsOnly() {
  vips_operation_block_set("VipsForeignLoad", TRUE);
  for (const char* loader : kPhotoLoaders) vips_operation_block_set(loader, FALSE);
  ConfineBmpDecoder();
}

std::optional<PhotoDecoder> DecoderOfLoader(std::string_view loader,
                                            std::string_view heifCompression, bool interlaced) {
  if (loader == "jpegload_source") {
    return interlaced ? PhotoDecoder::kProgressiveJpeg : PhotoDecoder::kJpeg;
  }
  if (loader == "pngload_source")
    return interlaced ? PhotoDecoder::kInterlacedPng : PhotoDecoder::kPng;
  if (loader == "gifload_source") return PhotoDecoder::kGif;
  if (loader == "tiffload_source") return PhotoDecoder::kTiff;
  if (loader == "webpload_source") return PhotoDecoder::kWebp;
  if (loader == "heifload_source") {
    return heifCompression == "av1" ? PhotoDecoder::kAv1 : PhotoDecoder::kHevc;
  }
  return std::nullopt;
}

DecoderTraits TraitsOf(const PhotoHeader& header) {
  DecoderTraits traits;
  const auto holds = [&](std::int64_t bytes, bool fileHeld) {
    traits.held = BytesFootprint(bytes);
    traits.file_bytes_held = fileHeld ? header.file_bytes : 0;
  };
  // A decoder that holds the whole picture hands on parts of it: the
  // pipeline holds only a few rows of its own in the decoder's form.
  const auto whole = [&] { traits.decoded_rows_held = false; };
  switch (header.decoder) {
    case PhotoDecoder::kJpeg:
      traits.shrinks_while_decoding = true;
      break;
    case PhotoDecoder::kProgressiveJpeg:
      traits.shrinks_while_decoding = true;
      holds(CoefficientBytes(header), false);
      break;
    case PhotoDecoder::kPng:
      break;
    case PhotoDecoder::kInterlacedPng:
      whole();
      holds(PictureBytes(header), false);
      break;
    case PhotoDecoder::kGif: {
      // The frame it draws on (4 bytes a pixel) and the frame's colour
      // indexes (measured: 4.3 bytes a pixel), and its own state.
      constexpr int kGifBytesPerPixel = 5;
      constexpr std::int64_t kDecoderState = kMiB;
      whole();
      holds(Pixels(header) * kGifBytesPerPixel + kDecoderState, true);
      break;
    }
    case PhotoDecoder::kTiff:
      holds(TiffDecoderBytes(header), false);
      break;
    case PhotoDecoder::kWebp: {
      // Frames of 4 bytes a pixel: the decoder's, the library's and the one
      // it draws an animation on, which the first page leaves untouched
      // (measured: 14 to 21 bytes a pixel of address space), and the
      // decoder's own state (measured: 5 MiB for a lossless picture of 1 MP).
      // In memory three frames, or all five where frames come from the
      // allocator's heap, which keeps every page the decoder touched
      // (measured: 16 to 17 bytes a pixel up to 8 MP, 8 to 10 from 9 MP).
      constexpr int kFrameBytes = 4;
      constexpr std::int64_t kDecoderState = 8 * kMiB;
      const std::int64_t frame = kFrameBytes * Pixels(header);
      const int framesInMemory = frame < kWideMmapThreshold ? 5 : 3;
      whole();
      traits.held = {5 * frame + kDecoderState, framesInMemory * frame + kDecoderState};
      traits.file_bytes_held = header.file_bytes;
      break;
    }
    case PhotoDecoder::kHevc:
    case PhotoDecoder::kHevcGrid:
      // The decoder's planes (4:2:0), and their copy handed to the HEIF
      // library; the colour picture twice; the file's stream as the HEIF
      // library reads it, and its copy the decoder keeps to decode a damaged
      // stream again (measured: 7.4 to 8 bytes a pixel of 8-bit RGB, 2 more
      // with alpha).
      whole();
      holds(HeifPlaneBytes(header, 3, 2) + 2 * PictureBytes(header), false);
      traits.file_bytes_held = 2 * header.file_bytes;
      break;
    case PhotoDecoder::kAv1: {
      // The decoder's planes (4:4:4 at most) and its own state; the colour
      // picture two or three times, three of address space (measured: 6.5
      // to 8.5 bytes a pixel of 8-bit RGB, 2 more with alpha).
      constexpr std::int64_t kDecoderState = 4 * kMiB;
      const std::int64_t planes = HeifPlaneBytes(header, 6, 1) + kDecoderState;
      whole();
      traits.held = {planes + 3 * PictureBytes(header), planes + 2 * PictureBytes(header)};
      traits.file_bytes_held = header.file_bytes;
      break;
    }
    case PhotoDecoder::kBmp:
      whole();
      holds(BmpDecoderBytes(header.bmp), false);
      traits.file_bytes_held = std::min(header.file_bytes, header.bmp.bytes_read_at_most);
      break;
  }
  return traits;
}

int DecoderThreads(PhotoDecoder decoder, int processors) {
  switch (decoder) {
    case PhotoDecoder::kHevc:
      return kHevcThreads;
    case PhotoDecoder::kHevcGrid:
      return kHevcGridThreads;
    case PhotoDecoder::kAv1:
      // One for each processor it may use, none on one.
      return processors > 1 ? processors : 0;
    default:
      return 0;
  }
}

int MostDecoderThreads(int processors) {
  return std::max(DecoderThreads(PhotoDecoder::kHevcGrid, processors),
                  DecoderThreads(PhotoDecoder::kAv1, processors));
}

}  // namespace album

// The formats photos are read in, and, written once for each of their
// decoders, what a decode takes of the process: how the decoder holds the
// picture and the file, whether it shrinks while decoding, the threads it
// starts of its own. Every other decoder the image library has is blocked.
// For the image layer's own files only.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/platform/bmp_header.h"
#include "core/platform/render_footprint.h"
#include "core/platform/tiff_layout.h"

namespace album {

// Blocks every loader of the image library but those of the photo formats,
// through the library's own switch, and holds the BMP decoder to BMP; once,
// as the library starts. A file of another format is then no image at all.
void ReadPhotoFormatsOnly();

// The decoders photos are read with.
enum class PhotoDecoder {
  kJpeg,             // streams rows; shrinks by 2, 4 or 8 while decoding
  kProgressiveJpeg,  // keeps every block's coefficients; shrinks as kJpeg
  kPng,              // streams rows
  kInterlacedPng,    // holds the picture, its passes filled in one by one
  kGif,              // holds the screen and the frame it draws on it
  kTiff,             // reads a strip or a row of tiles at a time
  kWebp,             // decodes the whole picture at once
  kHevc,             // HEIF: decodes the whole picture beside a thread of its own
  kHevcGrid,         // HEIF of tiles (a phone's): decodes tiles on threads of their own
  kAv1,              // AVIF: decodes the whole picture on a thread a processor
  kBmp,              // ImageMagick: decodes the whole file at once
};

// The decoder the image library chose for a file, by the name of its
// loader and what the file's header says (a HEIF file's HEVC picture as a
// single one: the file's boxes tell whether it is made of tiles); none for
// any other loader.
std::optional<PhotoDecoder> DecoderOfLoader(std::string_view loader,
                                            std::string_view heifCompression, bool interlaced);

// What the footprint of a decode depends on beside the decoder: the
// picture as its header tells it and the file.
struct PhotoHeader {
  PhotoDecoder decoder = PhotoDecoder::kJpeg;
  int width = 0;  // as stored, before any turn
  int height = 0;
  int bands = 3;
  int sample_bytes = 1;
  std::int64_t file_bytes = 0;
  // The colours are converted to RGB through a profile or a colour space
  // (CMYK, Lab), in rows of floating-point numbers.
  bool converts_colour = false;
  // A JPEG's pixels for each chroma sample (1 for 4:4:4, 2 for 4:2:2, 4
  // for 4:2:0).
  int pixels_per_chroma_sample = 1;
  TiffLayout tiff;  // kTiff only
  BmpHeader bmp;    // kBmp only
};

// How the decoder of `header` works, as far as the process's resources go.
struct DecoderTraits {
  // Can shrink the picture by 2, 4 or 8 while decoding it.
  bool shrinks_while_decoding = false;
  // What it holds at once beside the rows it hands on: some decoders map
  // more than they touch.
  Footprint held{};
  // Bytes of the file it reads into memory whole.
  std::int64_t file_bytes_held = 0;
  // Hands on rows that the pipeline holds strips of, as a streaming
  // decoder does; false for one that holds the whole picture, of which the
  // pipeline holds only a few rows.
  bool decoded_rows_held = true;
};

DecoderTraits TraitsOf(const PhotoHeader& header);

// The threads the decoder starts of its own, beside the library's, where
// the process may use `processors` processors.
int DecoderThreads(PhotoDecoder decoder, int processors);

// The most threads any decoder starts of its own, on `processors`.
int MostDecoderThreads(int processors);

}  // namespace album

// The most a piece of image work may take of the process at once: the
// bounds a render is admitted by, so that it starts only where the limits
// can hold all of it and no library is left to fail half way.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/platform/byte_units.h"

namespace album {

// Address space (every mapping, thread stacks at their full size) and
// memory (the pages the system must find for it) that some work may take.
struct Footprint {
  std::int64_t address_space = 0;
  std::int64_t memory = 0;

  Footprint& operator+=(const Footprint& other) {
    address_space += other.address_space;
    memory += other.memory;
    return *this;
  }
  Footprint& operator-=(const Footprint& other) {
    address_space -= other.address_space;
    memory -= other.memory;
    return *this;
  }
  friend Footprint operator+(Footprint a, const Footprint& b) { return a += b; }
  friend Footprint operator-(Footprint a, const Footprint& b) { return a -= b; }
  friend Footprint operator*(const Footprint& a, int times) {
    return {a.address_space * times, a.memory * times};
  }
  friend bool operator==(const Footprint&, const Footprint&) = default;
};

// Each figure the larger of the two: work done one after the other.
inline Footprint Larger(const Footprint& a, const Footprint& b) {
  return {std::max(a.address_space, b.address_space), std::max(a.memory, b.memory)};
}

// Whether `work` fits in `room`, figure by figure.
inline bool FitsIn(const Footprint& work, const Footprint& room) {
  return work.address_space <= room.address_space && work.memory <= room.memory;
}

// Bytes of memory alone (no address space beyond them): a buffer.
constexpr Footprint BytesFootprint(std::int64_t bytes) {
  return {bytes, bytes};
}

// How a decoder holds a picture while it decodes it.
enum class DecoderHold {
  kStreaming,     // a few rows at a time (baseline JPEG, PNG, TIFF strips)
  kCoefficients,  // a progressive JPEG: every block's coefficients, full size
  kWholePicture,  // the whole picture, perhaps in several forms at once
};

// What the footprint of decoding a picture depends on, as its header tells.
struct DecodeTraits {
  int width = 0;  // as stored, before any turn
  int height = 0;
  bool turned = false;  // an orientation that reads rows out of order
  DecoderHold hold = DecoderHold::kStreaming;
  // Bytes a pixel in the decoder's own form at most (bands x sample bytes).
  int bytes_per_pixel = 3;
  // Copies of the picture a whole-picture decoder may hold at once.
  int whole_copies = 1;
  // Threads the decoder starts of its own, at most, on any processor count.
  int decoder_threads = 0;
  // Bytes of the file that the decoder reads into memory whole.
  std::int64_t file_bytes_held = 0;
};

// The threads a render takes of the image library beside its own, whatever
// the decoder: a worker and the encoder's writer among them.
inline constexpr int kLibraryThreadsPerRender = 4;

// Decoding a picture of `traits` shrunk by `shrink` while decoding, turning
// it upright where it must be, scaling it to width x height and encoding
// it: the threads it starts and their stacks included.
Footprint DecodeFootprint(const DecodeTraits& traits, int shrink, int width, int height);

// Drawing width x height from a picture of pictureWidth x pictureHeight
// 8-bit RGB pixels that is in memory already, and encoding it.
Footprint HeldPictureFootprint(int pictureWidth, int pictureHeight, int width, int height);

}  // namespace album

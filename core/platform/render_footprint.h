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

// What the footprint of decoding a picture depends on, as its header and
// its decoder's traits tell.
struct DecodeTraits {
  int width = 0;  // as stored, before any turn
  int height = 0;
  // An orientation that reads rows out of order (the picture is held whole
  // while it is turned), and one that also swaps the sides.
  bool turned = false;
  bool swaps_sides = false;
  // Bytes a pixel of the rows the decoder hands on (bands x sample bytes),
  // and whether the pipeline holds strips of them (only a few rows where
  // the decoder holds the whole picture and hands on parts of it).
  int bytes_per_pixel = 3;
  bool decoded_rows_held = true;
  // The colours are converted to RGB through a profile or a colour space,
  // in rows of floating-point numbers.
  bool converts_colour = false;
  // What the decoder holds at once beside those rows.
  Footprint decoder_held{};
  // Bytes of the file that the decoder reads into memory whole.
  std::int64_t file_bytes_held = 0;
  // Threads the decoder starts of its own, at most, on any processor count.
  int decoder_threads = 0;
};

// The threads a render takes of the image library beside its own, whatever
// the decoder: a worker and the encoder's writer for each picture encoded,
// and the library's thread that starts threads (measured: 3). A step that
// begins before the threads of the one before went back to the library's
// idle ones gets threads of its own: up to two more (measured, under load).
inline constexpr int kLibraryThreadsPerRender = 6;

// Decoding a picture of `traits` shrunk by `shrink` while decoding, turning
// it upright where it must be, scaling it to width x height and encoding
// it: the threads it starts and their stacks included.
Footprint DecodeFootprint(const DecodeTraits& traits, int shrink, int width, int height);

// Drawing width x height from a picture of pictureWidth x pictureHeight
// 8-bit RGB pixels that is in memory already, and encoding it.
Footprint HeldPictureFootprint(int pictureWidth, int pictureHeight, int width, int height);

}  // namespace album

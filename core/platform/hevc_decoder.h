// The HEVC decoder behind HEIF and HEIC photos: libde265, as the HEIF
// library would use it, except for a damaged stream. A damaged stream
// leaves part of its picture undecoded, and the decoder predicts what
// follows from those pixels: in reused memory, what an earlier photo left
// there. Such a stream is decoded again into zeroed memory, so that it shows
// the same picture on every run, while an intact one costs nothing more.
#pragma once

namespace album {

// Registers the decoder with the HEIF library, in place of its own for
// HEVC; once per process, before the first HEIF photo is read.
void UseZeroedHevcDecoder();

}  // namespace album

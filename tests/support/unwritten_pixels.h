// Whether a decoder leaves part of a picture unwritten, as some hide damage
// in a file: such a picture shows whatever its memory held before. The
// picture is decoded in two fresh processes whose allocators fill all new
// memory with different bytes (glibc's perturb byte, or AddressSanitizer's
// fill byte), and the two decodes differ where a pixel was never written.
#pragma once

#include <string>

namespace album::test {

// The option of make_test_photos that runs the decode in a process of its
// own: make_test_photos --pixel-hash FILE.
inline constexpr char kPixelHashOption[] = "--pixel-hash";

// Whether libvips's decode of `file` leaves part of the picture unwritten.
// The process's own program must take kPixelHashOption. Throws when the
// file cannot be decoded at all.
bool LeavesPixelsUnwritten(const std::string& file);

// Prints a hash of the pixels libvips decodes from `file` to the standard
// output; the process's exit code, 1 when the file cannot be decoded.
int PrintPixelHash(const std::string& file);

}  // namespace album::test

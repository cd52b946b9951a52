// The names of the photos the tests share (test_photos.h), apart from the
// helpers that find them, so that the program that makes them builds from
// these alone.
#pragma once

#include <string>

namespace album::test {

namespace photos {

// Camera-sized JPEGs, 4:2:0, quality 90, with an EXIF block.
inline constexpr char kCamera12Mp[] = "camera-12mp.jpg";            // 4000 x 3000
inline constexpr char kCamera48Mp[] = "camera-48mp.jpg";            // 8000 x 6000
inline constexpr char kProgressive12Mp[] = "progressive-12mp.jpg";  // 4000 x 3000, progressive
// 4000 x 3000 stored, EXIF orientation 6: 3000 x 4000 upright, a portrait
// shot as phones keep it.
inline constexpr char kTurned12Mp[] = "turned-12mp.jpg";
// A phone's panorama: 12000 x 2000.
inline constexpr char kPanorama[] = "panorama.jpg";
// Smaller camera photos: 2048 x 1536, 640 x 480, a 636 x 227 strip and a
// 100 x 68 thumbnail-sized one.
inline constexpr char kCamera3Mp[] = "camera-3mp.jpg";
inline constexpr char kSmall[] = "small.jpg";
inline constexpr char kStrip[] = "strip.jpg";
inline constexpr char kTiny[] = "tiny.jpg";

// 600 x 450 stored, tagged with EXIF orientation N (1 to 8): 2 mirrors, 3
// turns half way, 4 flips, 5 to 8 swap the sides (450 x 600 upright).
inline std::string Oriented(int orientation) {
  return "oriented-" + std::to_string(orientation) + ".jpg";
}

// A phone's HEIC: 4032 x 3024 in a grid of 512 x 512 HEVC tiles, which
// libheif decodes on threads of their own, a decoder beside each.
inline constexpr char kPhoneHeic[] = "phone-12mp.heic";
// The same at 1000 x 700: four tiles.
inline constexpr char kTiledHeic[] = "tiled.heic";
// A small HEIC of one HEVC picture: 640 x 426.
inline constexpr char kSmallHeic[] = "small.heic";
// An AVIF (AV1) from a camera: 3264 x 2448, 8 MP; its decoder starts a
// thread for each processor. And a small one: 640 x 480.
inline constexpr char kCameraAvif[] = "camera-8mp.avif";
inline constexpr char kSmallAvif[] = "small.avif";
// A TIFF of 635 x 348 with alpha, LZW-compressed.
inline constexpr char kTiffWithAlpha[] = "alpha.tiff";

// Damaged photos. A 12 MP JPEG whose coded picture has bytes changed at ten
// places (the decoder warns and goes on), and one cut off half way through
// its coded picture (the decoder warns and greys the rest).
inline constexpr char kCorrupted12Mp[] = "corrupted-12mp.jpg";
inline constexpr char kTruncated12Mp[] = "truncated-12mp.jpg";
// kSmallHeic with a run of bytes of its coded picture overwritten where the
// decoder hides the damage: it leaves part of the picture unwritten, which
// shows whatever its memory held. And kSmallHeic cut off half way through
// its coded picture: unreadable.
inline constexpr char kDamagedHeic[] = "damaged.heic";
inline constexpr char kTruncatedHeic[] = "truncated.heic";

}  // namespace photos

}  // namespace album::test

// The frame styles of the border tiles (the `thumb_style` value): what the
// tiles show, and how pages and photos go with them.
#pragma once

namespace album {

// A `thumb_style` code. Any int may come from a configuration; codes outside
// the named ones (0, below 0, above 13) draw no frame.
class FrameStyle {
 public:
  enum Code : int {
    kNone = 0,
    kSingleLine = 1,
    kCornerLines = 2,
    kNotchedCorners = 3,
    kSolidCorners = 4,
    kDoubleLine = 5,
    kWideDoubleLine = 6,
    kTripleLine = 7,
    kBlended8 = 8,
    kSoftShadow = 9,
    kDropShadow = 10,
    kBlended11 = 11,
    kBlended12 = 12,
    kBlended13 = 13,
  };

  constexpr explicit FrameStyle(int code) : code_(code) {}

  constexpr int code() const { return code_; }

  // Notched corners, solid corners and the drop shadow frame in sixteen
  // tiles (joints between corners and edges); every other style in eight.
  constexpr bool UsesSixteenTiles() const {
    return code_ == kNotchedCorners || code_ == kSolidCorners || code_ == kDropShadow;
  }

  // Styles whose tiles blend the border colour into the background through
  // a mask.
  constexpr bool IsBlended() const { return code_ >= kBlended8 && code_ <= kBlended13; }

  // The blended styles give rendered photos and thumbnails a one-pixel ring
  // of background, so the image meets its frame on that colour.
  constexpr bool HasBackgroundRing() const { return IsBlended(); }

  friend constexpr bool operator==(FrameStyle style, Code code) { return style.code_ == code; }

 private:
  int code_;
};

}  // namespace album

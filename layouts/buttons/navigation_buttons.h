// The five image buttons of the navigation rows, drawn afresh on every run
// in the style's colours: the glyph in the font colour, the rest in the
// background colour.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/album_builder.h"
#include "layouts/buttons/button_masks.h"

namespace album::buttons {

// The files of the buttons, in the order they are written.
inline constexpr std::array<std::string_view, 5> kNavigationImageNames = {
    "index.jpg", "first.jpg", "last.jpg", "previous.jpg", "next.jpg"};

// The buttons kNavigationImageNames into `folder`, every one of them tried:
// what became of them, the worst of their statuses (WorseOf).
WriteStatus WriteNavigationImages(const AlbumBuilder& builder, const FileAt& folder);

// One 32 x 32 button at JPEG quality 85: kWritten, or why it is missing.
WriteStatus WriteButtonImage(const StyleSettings& settings, const ButtonMask& mask,
                             const FileAt& path);

// Saves `pixels` (width x height, 0xAARRGGBB, rows stored bottom-up) as a
// JPEG file, upright: kWritten, or why it was not written. Throws
// std::invalid_argument when a side is below 2 or the buffer is too small.
WriteStatus SaveBitmapAsJpeg(const FileAt& path, std::span<const std::uint32_t> pixels, int width,
                             int height, int quality);

}  // namespace album::buttons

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

// The buttons kNavigationImageNames into `folder`. False when one of them
// could not be written.
bool WriteNavigationImages(const AlbumBuilder& builder, const std::string& folder);

// One 32 x 32 button at JPEG quality 85. A button that cannot be written is
// simply missing: false.
bool WriteButtonImage(const StyleSettings& settings, const ButtonMask& mask,
                      const std::string& path);

// Saves `pixels` (width x height, 0xAARRGGBB, rows stored bottom-up) as a
// JPEG file, upright. False when the file could not be written. Throws
// std::invalid_argument when a side is below 2 or the buffer is too small.
bool SaveBitmapAsJpeg(const std::string& path, std::span<const std::uint32_t> pixels, int width,
                      int height, int quality);

}  // namespace album::buttons

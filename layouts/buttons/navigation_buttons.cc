/*
 * Draws the navigation buttons and saves them as JPEG files. WriteNavigationImages goes through a
 * fixed table of names and masks; WriteButtonImage colours one mask into a pixel buffer, and
 * SaveBitmapAsJpeg checks the buffer's size before handing it on for writing.
 */
#include "layouts/buttons/navigation_buttons.h"

#include <array>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/drawn_bitmap.h"

namespace album::buttons {

namespace {

constexpr int kButtonQuality = 85;

struct ButtonFile {
  std::string_view name;
  const ButtonMask& mask;
};

// The order the files are written in.
constexpr std::array<ButtonFile, kNavigationImageNames.size()> kButtonFiles = {{
    {kNavigationImageNames[0], IndexButtonMask},
    {kNavigationImageNames[1], FirstButtonMask},
    {kNavigationImageNames[2], LastButtonMask},
    {kNavigationImageNames[3], PreviousButtonMask},
    {kNavigationImageNames[4], NextButtonMask},
}};

}  // namespace

WriteStatus WriteNavigationImages(const AlbumBuilder& builder, const FileAt& folder) {
  WriteStatus status = WriteStatus::kWritten;
  for (const ButtonFile& button : kButtonFiles) {
    // Folding the statuses instead of returning early lets the later buttons be tried, and a later
    // success cannot hide an earlier failure.
    status =
        WorseOf(status, WriteButtonImage(builder.settings, button.mask, folder.Below(button.name)));
  }
  return status;
}

WriteStatus WriteButtonImage(const StyleSettings& settings, const ButtonMask& mask,
                             const FileAt& path) {
  std::vector<BitmapPixel> pixels;
  // A failed allocation becomes a status, so it costs this one button and does not end the run by
  // an exception.
  try {
    pixels.resize(mask.size());
  } catch (const std::bad_alloc&) {
    return WriteStatus::kShortOfResources;
  }
  const BitmapPixel glyph = OpaquePixel(settings.font_color);
  const BitmapPixel background = OpaquePixel(settings.back_color);
  // The buffer holds the rows bottom-up; SaveBitmapAsJpeg turns them upright.
  for (int bufferRow = 0; bufferRow < kButtonSide; ++bufferRow) {
    // With a side of 32, buffer row 0 takes mask row 31 and buffer row 31 takes mask row 0.
    const int maskRow = kButtonSide - 1 - bufferRow;
    for (int column = 0; column < kButtonSide; ++column) {
      pixels[bufferRow * kButtonSide + column] =
          mask[maskRow * kButtonSide + column] == kGlyphPixel ? glyph : background;
    }
  }
  return SaveBitmapAsJpeg(path, pixels, kButtonSide, kButtonSide, kButtonQuality);
}

WriteStatus SaveBitmapAsJpeg(const FileAt& path, std::span<const std::uint32_t> pixels, int width,
                             int height, int quality) {
  // The sides are tested first, so a negative one never reaches the casts, where it would turn
  // into a huge size. The product is formed in size_t rather than int. A buffer larger than needed
  // is accepted.
  if (width < 2 || height < 2 ||
      pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    throw std::invalid_argument("SaveBitmapAsJpeg: no pixel buffer of at least 2 x 2");
  }
  return SaveBottomUpBitmapAsJpeg(path, pixels, width, height, quality);
}

}  // namespace album::buttons

// The blend weights of the frame tiles: 8 rows of 8, row r and column c at
// [r * 8 + c]. Weight 0 is the border colour, 255 the background colour.
#pragma once

#include <array>
#include <cstdint>

namespace album {

using TileMask = std::array<std::uint8_t, 64>;

namespace detail {

// An edge mask holds one weight per row, the same in all eight columns.
constexpr TileMask EdgeMaskFromRows(const std::array<std::uint8_t, 8>& rows) {
  // Row r fills entries r * 8 to r * 8 + 7: the 230 of EdgeMask8 stands at 8 to 15.
  TileMask mask{};
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) mask[row * 8 + column] = rows[row];
  }
  return mask;
}

}  // namespace detail

// Row 0 is the side away from the image. These weights equal the last row and the last column of
// CornerMask8, so edge and corner meet without a step; a change here needs the same change there.
inline constexpr TileMask EdgeMask8 =
    detail::EdgeMaskFromRows({255, 230, 180, 120, 80, 40, 40, 40});
// Fades steadily towards the border colour at the image. The last column of CornerMask9 stays
// within 5 of these weights, and column 7 of FadeMask10 repeats them exactly, which lets the drop
// shadow's joints run into its edges.
inline constexpr TileMask EdgeMask9 =
    detail::EdgeMaskFromRows({250, 244, 236, 220, 192, 153, 105, 55});
// Not a plain fade: the weights rise to 249 in rows 2 and 3, then drop to 3, almost pure border
// colour, beside the image.
inline constexpr TileMask EdgeMask11 =
    detail::EdgeMaskFromRows({179, 225, 249, 249, 227, 167, 79, 3});
// The border colour is strongest at row 1, weight 5, and the tile is nearly background again by
// rows 5 and 6.
inline constexpr TileMask EdgeMask12 =
    detail::EdgeMaskFromRows({46, 5, 43, 126, 209, 248, 248, 211});
// No weight is below 158, so the border colour makes up at most 97/255 of a pixel, about 38
// percent.
inline constexpr TileMask EdgeMask13 =
    detail::EdgeMaskFromRows({158, 195, 224, 236, 238, 235, 255, 220});

// clang-format off
inline constexpr TileMask CornerMask8 = {
    255, 255, 255, 255, 255, 255, 255, 255,
    255, 230, 230, 230, 230, 230, 230, 230,
    255, 230, 180, 180, 180, 180, 180, 180,
    255, 230, 180, 120, 120, 120, 120, 120,
    255, 230, 180, 120,  80,  80,  80,  80,
    255, 230, 180, 120,  80,  40,  40,  40,
    255, 230, 180, 120,  80,  40,  40,  40,
    255, 230, 180, 120,  80,  40,  40,  40,
};

// Like the other corner masks it is symmetric about its main diagonal, so mirroring or turning it
// is enough to serve all four corners, and its last row matches its last column.
inline constexpr TileMask CornerMask9 = {
    255, 255, 255, 254, 253, 252, 252, 251,
    255, 255, 254, 252, 250, 248, 247, 246,
    255, 254, 252, 250, 246, 243, 241, 238,
    254, 252, 250, 245, 241, 237, 231, 225,
    253, 250, 246, 241, 237, 220, 200, 195,
    252, 248, 243, 237, 220, 185, 170, 155,
    252, 247, 241, 231, 200, 170, 135, 105,
    251, 246, 238, 225, 195, 155, 105,  55,
};

// Along the last row the weights run from 173 up to 251 and down to 29, following the rise and
// fall of EdgeMask11.
inline constexpr TileMask CornerMask11 = {
    255, 255, 255, 211, 177, 172, 171, 173,
    255, 245, 195, 172, 175, 189, 201, 214,
    255, 195, 172, 182, 211, 235, 241, 246,
    211, 172, 182, 221, 241, 250, 251, 251,
    177, 175, 211, 241, 251, 250, 241, 235,
    172, 189, 235, 250, 250, 235, 211, 186,
    171, 201, 241, 251, 241, 211, 153, 101,
    173, 214, 246, 251, 235, 186, 101,  29,
};

// The dark line of EdgeMask12 bends round the corner here: 2 at row 1, column 7 and again at row
// 7, column 1.
inline constexpr TileMask CornerMask12 = {
    255, 255, 255, 222, 180, 132, 103,  75,
    255, 250, 180, 133,  61,  13,   1,   2,
    255, 180, 104,  33,   2,  11,  19,  30,
    222, 133,  33,   4,  19,  51,  84, 104,
    180,  61,   2,  19,  67, 121, 173, 192,
    132,  13,  11,  51, 121, 192, 255, 243,
    103,   1,  19,  84, 173, 255, 250, 251,
     75,   2,  30, 104, 192, 243, 251, 232,
};

// The outermost entries are 255, so the corner starts as plain background and looks rounded.
inline constexpr TileMask CornerMask13 = {
    255, 255, 255, 211, 172, 163, 158, 157,
    255, 245, 193, 164, 157, 163, 172, 185,
    255, 193, 158, 159, 181, 206, 213, 219,
    211, 164, 159, 191, 213, 226, 232, 234,
    172, 157, 181, 213, 230, 235, 238, 238,
    163, 163, 206, 226, 235, 238, 238, 236,
    158, 172, 213, 232, 238, 238, 234, 230,
    157, 185, 219, 234, 238, 236, 230, 223,
};

// The fade of the drop shadow's joints; not symmetric, and its column 7
// holds the rows of EdgeMask9.
inline constexpr TileMask FadeMask10 = {
    250, 250, 250, 250, 250, 250, 250, 250,
    247, 247, 246, 245, 245, 244, 244, 244,
    247, 244, 242, 240, 238, 237, 236, 236,
    240, 240, 240, 240, 240, 224, 220, 220,
    232, 227, 222, 212, 207, 200, 192, 192,
    223, 215, 175, 167, 159, 155, 153, 153,
    205, 165, 137, 120, 112, 108, 105, 105,
    180, 133,  87,  70,  62,  58,  55,  55,
};
// clang-format on

}  // namespace album

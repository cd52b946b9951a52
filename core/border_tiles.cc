#include "core/border_tiles.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "core/border_masks.h"

namespace album {
namespace {

// A line end coordinate, named as the tile geometry names it: L the tile
// side, K = L - 1, u = L / 2, d the gap of a double line, e = L - d - 1,
// w = L - 4, v = L - 7, and the fixed values 0, -1, 3 and 6.
enum Coordinate : std::uint8_t { Zero, MinusOne, Three, Six, L, K, u, d, e, w, v };

struct TileGeometry {
  int side;
  int gap;  // d

  int Resolve(Coordinate coordinate) const {
    switch (coordinate) {
      case Zero:
        return 0;
      case MinusOne:
        return -1;
      case Three:
        return 3;
      case Six:
        return 6;
      case L:
        return side;
      case K:
        return side - 1;
      case u:
        return side / 2;
      case d:
        return gap;
      case e:
        return side - gap - 1;
      case w:
        return side - 4;
      case v:
        return side - 7;
    }
    return 0;
  }
};

// A line from (x0, y0) to (x1, y1) drawn on tile `tile`.
struct TileLine {
  int tile;
  Coordinate x0, y0, x1, y1;
};

// clang-format off
constexpr TileLine kSingleLines[] = {
    {0, Zero, L, Zero, Zero}, {0, Zero, Zero, L, Zero},
    {1, Zero, Zero, L, Zero},
    {2, K, Zero, Zero, Zero}, {2, K, Zero, K, L},
    {3, Zero, Zero, Zero, L},
    {4, K, Zero, K, L},
    {5, Zero, L, Zero, Zero}, {5, Zero, K, L, K},
    {6, Zero, K, L, K},
    {7, K, L, K, Zero},       {7, L, K, Zero, K},
};

// The first lines of tiles 2 and 5 end at -1.
constexpr TileLine kCornerLines[] = {
    {0, Zero, Zero, L, Zero},     {0, Zero, Zero, Zero, L},
    {2, K, Zero, MinusOne, Zero}, {2, K, Zero, K, L},
    {5, Zero, K, Zero, MinusOne}, {5, Zero, K, L, K},
    {7, L, K, Zero, K},           {7, K, L, K, Zero},
};

constexpr TileLine kNotchedLines[] = {
    {0, u, Zero, L, Zero},    {0, u, Zero, u, L},    {0, Zero, u, L, u},       {0, Zero, u, Zero, L},
    {2, K, u, Zero, u},       {2, K, u, K, L},       {2, u, Zero, Zero, Zero}, {2, u, Zero, u, L},
    {5, Zero, u, Zero, Zero}, {5, Zero, u, L, u},    {5, u, K, u, Zero},       {5, u, K, L, K},
    {7, u, K, u, Zero},       {7, u, K, Zero, K},    {7, K, u, K, Zero},       {7, K, u, Zero, u},
    {8, Zero, Zero, L, Zero}, {9, Zero, Zero, L, Zero},
    {10, Zero, Zero, Zero, L}, {12, Zero, Zero, Zero, L},
    {11, K, Zero, K, L},      {13, K, Zero, K, L},
    {14, Zero, K, L, K},      {15, Zero, K, L, K},
};

constexpr TileLine kDoubleLines[] = {
    {0, Zero, Zero, Zero, L}, {0, Zero, Zero, L, Zero}, {0, d, d, d, L},    {0, d, d, L, d},
    {1, Zero, Zero, L, Zero}, {1, Zero, d, L, d},
    {2, K, Zero, Zero, Zero}, {2, K, Zero, K, L},       {2, Zero, d, e, d}, {2, e, d, e, L},
    {3, Zero, Zero, Zero, L}, {3, d, Zero, d, L},
    {4, K, Zero, K, L},       {4, e, Zero, e, L},
    {5, Zero, L, Zero, Zero}, {5, Zero, K, L, K},       {5, d, e, d, Zero}, {5, d, e, L, e},
    {6, Zero, K, L, K},       {6, Zero, e, L, e},
    {7, K, L, K, Zero},       {7, L, K, Zero, K},       {7, e, e, e, Zero}, {7, e, e, Zero, e},
};

constexpr TileLine kTripleLines[] = {
    {0, Zero, Zero, Zero, L}, {0, Zero, Zero, L, Zero}, {0, Three, Three, Three, L},
    {0, Three, Three, L, Three}, {0, Six, Six, Six, L}, {0, Six, Six, L, Six},
    {1, Zero, Zero, L, Zero}, {1, Zero, Three, L, Three}, {1, Zero, Six, L, Six},
    {2, K, Zero, Zero, Zero}, {2, K, Zero, K, L}, {2, w, Three, Zero, Three}, {2, w, Three, w, L},
    {2, v, Six, Zero, Six},   {2, v, Six, v, L},
    {3, Zero, Zero, Zero, L}, {3, Three, Zero, Three, L}, {3, Six, Zero, Six, L},
    {4, K, Zero, K, L},       {4, w, Zero, w, L},         {4, v, Zero, v, L},
    {5, Zero, L, Zero, Zero}, {5, Zero, K, L, K}, {5, Three, w, Three, Zero}, {5, Three, w, L, w},
    {5, Six, v, Six, Zero},   {5, Six, v, L, v},
    {6, Zero, K, L, K},       {6, Zero, w, L, w},         {6, Zero, v, L, v},
    {7, K, L, K, Zero},       {7, L, K, Zero, K},   {7, w, w, w, Zero},   {7, w, w, Zero, w},
    {7, v, v, v, Zero},       {7, v, v, Zero, v},
};
// clang-format on

std::span<const TileLine> LinesOfStyle(FrameStyle style) {
  switch (style.code()) {
    case FrameStyle::kSingleLine:
      return kSingleLines;
    case FrameStyle::kCornerLines:
      return kCornerLines;
    case FrameStyle::kNotchedCorners:
      return kNotchedLines;
    case FrameStyle::kDoubleLine:
    case FrameStyle::kWideDoubleLine:
      return kDoubleLines;
    case FrameStyle::kTripleLine:
      return kTripleLines;
    default:
      return {};
  }
}

void DrawLines(Bitmap& bitmap, std::uint32_t color, FrameStyle style, int tile) {
  const TileGeometry geometry{.side = bitmap.width(),
                              .gap = style == FrameStyle::kWideDoubleLine ? 4 : 2};
  for (const TileLine& line : LinesOfStyle(style)) {
    if (line.tile != tile) continue;
    bitmap.DrawLine(color, geometry.Resolve(line.x0), geometry.Resolve(line.y0),
                    geometry.Resolve(line.x1), geometry.Resolve(line.y1));
  }
}

// Solid corners paint the corners and every joint solid.
bool IsSolidSquare(int tile) {
  return tile == 0 || tile == 2 || tile == 5 || tile == 7 || tile >= 8;
}

// How texture pixel (x, y) finds its weight in the mask: read as it
// stands, mirrored left to right or top to bottom, transposed, or turned.
enum class WeightIndex {
  kAsIs,
  kMirroredColumns,
  kTransposed,
  kTransposedMirrored,
  kMirroredRows,
  kTurned
};

int WeightIndexAt(WeightIndex index, int x, int y) {
  // A texture longer than the mask repeats its last row or column.
  x = std::min(x, 7);
  y = std::min(y, 7);
  switch (index) {
    case WeightIndex::kAsIs:
      return y * 8 + x;
    case WeightIndex::kMirroredColumns:
      return y * 8 + 7 - x;
    case WeightIndex::kTransposed:
      return x * 8 + y;
    case WeightIndex::kTransposedMirrored:
      return (7 - x) * 8 + y;
    case WeightIndex::kMirroredRows:
      return (7 - y) * 8 + x;
    case WeightIndex::kTurned:
      return 63 - y * 8 - x;
  }
  return 0;
}

// One texture fill of a blended tile: the texture's size, and the rectangle
// filled, whose top-left corner is also where the texture starts.
struct TextureFill {
  const TileMask* mask;
  WeightIndex index;
  int textureWidth;
  int textureHeight;
  int x;
  int y;
  int width;
  int height;
};

struct BlendedMasks {
  const TileMask* corner;
  const TileMask* edge;
};

std::optional<BlendedMasks> MasksOfStyle(FrameStyle style) {
  switch (style.code()) {
    case FrameStyle::kBlended8:
      return BlendedMasks{&CornerMask8, &EdgeMask8};
    case FrameStyle::kSoftShadow:
    case FrameStyle::kDropShadow:
      return BlendedMasks{&CornerMask9, &EdgeMask9};
    case FrameStyle::kBlended11:
      return BlendedMasks{&CornerMask11, &EdgeMask11};
    case FrameStyle::kBlended12:
      return BlendedMasks{&CornerMask12, &EdgeMask12};
    case FrameStyle::kBlended13:
      return BlendedMasks{&CornerMask13, &EdgeMask13};
    default:
      return std::nullopt;
  }
}

// How far a corner or edge texture reaches into the tile from its inner
// side. The drop shadow sits closer to the image.
int TextureOffset(FrameStyle style, int tile) {
  if (style != FrameStyle::kDropShadow) return 8;
  return tile == 0 ? 6 : 5;
}

std::optional<TextureFill> CornerOrEdgeFill(const BlendedMasks& masks, FrameStyle style, int tile,
                                            int side) {
  const int inner = side - TextureOffset(style, tile);
  using enum WeightIndex;
  switch (tile) {
    case 0:
      return TextureFill{masks.corner, kAsIs, 8, 8, inner, inner, 8, 8};
    case 1:
      return TextureFill{masks.edge, kAsIs, 8, 8, 0, inner, side, 8};
    case 2:
      return TextureFill{masks.corner, kMirroredColumns, 8, 8, 0, inner, 8, 8};
    case 3:
      return TextureFill{masks.edge, kTransposed, 8, 8, inner, 0, 8, side};
    case 4:
      return TextureFill{masks.edge, kTransposedMirrored, 8, 8, 0, 0, 8, side};
    case 5:
      return TextureFill{masks.corner, kMirroredRows, 8, 8, inner, 0, 8, 8};
    case 6:
      return TextureFill{masks.edge, kMirroredRows, 8, 8, 0, 0, side, 8};
    case 7:
      return TextureFill{masks.corner, kTurned, 8, 8, 0, 0, 8, 8};
    default:
      return std::nullopt;
  }
}

// The joints of the drop shadow; the other blended styles leave them plain.
std::optional<TextureFill> DropShadowJointFill(int tile, int side) {
  const int length = std::max(side, 8);
  using enum WeightIndex;
  switch (tile) {
    case 8:
    case 9:
      return TextureFill{&EdgeMask9, kAsIs, 8, 8, 0, side - 5, side, 8};
    case 10:
    case 12:
      return TextureFill{&EdgeMask9, kTransposed, 8, 8, side - 5, 0, 8, side};
    case 11:
      return TextureFill{&FadeMask10, kTransposedMirrored, 8, length, 0, 0, 8, side};
    case 13:
      return TextureFill{&EdgeMask9, kTransposedMirrored, 8, 8, 0, 0, 8, side};
    case 14:
      return TextureFill{&FadeMask10, kMirroredRows, length, 8, 0, 0, side, 8};
    case 15:
      return TextureFill{&EdgeMask9, kMirroredRows, 8, 8, 0, 0, side, 8};
    default:
      return std::nullopt;
  }
}

std::optional<TextureFill> BlendedFill(FrameStyle style, int tile, int side) {
  const std::optional<BlendedMasks> masks = MasksOfStyle(style);
  if (!masks) return std::nullopt;
  if (tile < 8) return CornerOrEdgeFill(*masks, style, tile, side);
  if (style == FrameStyle::kDropShadow) return DropShadowJointFill(tile, side);
  return std::nullopt;
}

// Weight 0 gives the border colour, 255 the background, each channel
// truncated toward zero.
std::uint32_t Blend(int borderColor, int backColor, int weight) {
  const double f = weight * (1.0 / 255);
  const auto channel = [&](int shift) {
    const double border = (static_cast<std::uint32_t>(borderColor) >> shift) & 0xFF;
    const double back = (static_cast<std::uint32_t>(backColor) >> shift) & 0xFF;
    return static_cast<std::uint32_t>(border * (1 - f) + back * f);
  };
  // COLORREF holds red in its low byte; the pixel holds it in the third.
  return 0xFF000000u | channel(0) << 16 | channel(8) << 8 | channel(16);
}

void DrawTextureFill(Bitmap& bitmap, const TextureFill& fill, const StyleSettings& settings) {
  Bitmap texture(fill.textureWidth, fill.textureHeight);
  for (int y = 0; y < fill.textureHeight; ++y) {
    std::uint32_t* row = texture.Row(y);
    for (int x = 0; x < fill.textureWidth; ++x) {
      const int weight = (*fill.mask)[WeightIndexAt(fill.index, x, y)];
      row[x] = Blend(settings.thumb_border_color, settings.thumb_back_color, weight);
    }
  }
  bitmap.FillRectangleWithTexture(texture, fill.x, fill.y, fill.x, fill.y, fill.width, fill.height);
}

}  // namespace

Bitmap DrawBorderTile(const StyleSettings& settings, int tile) {
  if (settings.thumb_border_size > kMaxTileSide) throw ImagingError("a frame tile that large");
  Bitmap bitmap(settings.thumb_border_size, settings.thumb_border_size);
  bitmap.Clear(OpaqueColor(settings.thumb_back_color));
  if (tile < 0 || tile > 15) return bitmap;
  const FrameStyle style = settings.frame_style();
  const std::uint32_t border = OpaqueColor(settings.thumb_border_color);
  DrawLines(bitmap, border, style, tile);
  if (style == FrameStyle::kSolidCorners && IsSolidSquare(tile)) {
    bitmap.FillRectangle(border, 0, 0, bitmap.width(), bitmap.height());
  }
  if (const std::optional<TextureFill> fill = BlendedFill(style, tile, bitmap.width())) {
    DrawTextureFill(bitmap, *fill, settings);
  }
  return bitmap;
}

WriteStatus RenderBorderTile(const StyleSettings& settings, const std::string& outPath, int tile) {
  try {
    SaveJpeg(DrawBorderTile(settings, tile), outPath,
             std::max(settings.photo_quality, kTileQualityFloor));
    return WriteStatus::kWritten;
  } catch (const ImagingError& error) {
    return error.status();
  }
}

}  // namespace album

/*
 * Draws one square frame tile from the style settings and saves it as a JPEG. Tiles 0 to 7 go
 * round the image row by row (top left, top, top right, left, right, bottom left, bottom, bottom
 * right), and 8 to 15 are the joints between them. DrawBorderTile clears the tile, then lets three
 * mechanisms have their turn: line tables, solid squares and blended textures. A style uses at
 * most one of these, since the lookup for each yields nothing for the styles of the others. Lines
 * are stored as symbolic coordinates and textures as masks with a reading direction, so one table
 * serves every tile size.
 */
#include "core/border_tiles.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "core/border_masks.h"

namespace album {
namespace {

// A line end coordinate: a fixed value, or one measured from the tile's
// side. A frame's far lines mirror its near ones, counted back from the last
// pixel: kFarGap stands as far in from kLast as kGap from 0, kFarThree and
// kFarSix as 3 and 6.
enum class Coordinate : std::uint8_t {
  kZero,
  kMinusOne,  // one before the first pixel
  kThree,
  kSix,
  kSide,      // one past the last pixel
  kLast,      // side - 1
  kHalf,      // side / 2
  kGap,       // the gap of a double line
  kFarGap,    // side - 1 - gap
  kFarThree,  // side - 1 - 3
  kFarSix,    // side - 1 - 6
};

// Turns the symbolic coordinates into pixels for one tile size. With side 20 and gap 2, kHalf is
// 10, kFarGap 17, kFarThree 16 and kFarSix 13.
struct TileGeometry {
  int side;
  int gap;

  int Resolve(Coordinate coordinate) const {
    using enum Coordinate;
    switch (coordinate) {
      case kZero:
        return 0;
      case kMinusOne:
        return -1;
      case kThree:
        return 3;
      case kSix:
        return 6;
      case kSide:
        return side;
      case kLast:
        return side - 1;
      case kHalf:
        return side / 2;
      case kGap:
        return gap;
      case kFarGap:
        return side - 1 - gap;
      case kFarThree:
        return side - 1 - 3;
      case kFarSix:
        return side - 1 - 6;
    }
    // Reached only by a value that is none of the enumerators; the switch has no default, so a
    // compiler can warn when a new one is left out.
    return 0;
  }
};

// A line from (x0, y0) to (x1, y1) drawn on tile `tile`.
struct TileLine {
  // Tables need not be sorted by this number.
  int tile;
  Coordinate x0, y0, x1, y1;
};

// The lines of each line style, tile by tile.
namespace tile_lines {

using enum Coordinate;

// clang-format off
constexpr TileLine kSingleLines[] = {
    {0, kZero, kSide, kZero, kZero}, {0, kZero, kZero, kSide, kZero},
    {1, kZero, kZero, kSide, kZero},
    {2, kLast, kZero, kZero, kZero}, {2, kLast, kZero, kLast, kSide},
    {3, kZero, kZero, kZero, kSide},
    {4, kLast, kZero, kLast, kSide},
    {5, kZero, kSide, kZero, kZero}, {5, kZero, kLast, kSide, kLast},
    {6, kZero, kLast, kSide, kLast},
    {7, kLast, kSide, kLast, kZero}, {7, kSide, kLast, kZero, kLast},
};

// The first lines of tiles 2 and 5 end at -1.
constexpr TileLine kCornerLines[] = {
    {0, kZero, kZero, kSide, kZero},     {0, kZero, kZero, kZero, kSide},
    {2, kLast, kZero, kMinusOne, kZero}, {2, kLast, kZero, kLast, kSide},
    {5, kZero, kLast, kZero, kMinusOne}, {5, kZero, kLast, kSide, kLast},
    {7, kSide, kLast, kZero, kLast},     {7, kLast, kSide, kLast, kZero},
};

// The only line table that reaches the joints. The corner tiles draw their lines through the
// middle of the tile, which cuts the notch, while edge tiles 1, 3, 4 and 6 have no lines: the
// straight parts of the frame are drawn on joints 8 to 15 instead.
constexpr TileLine kNotchedLines[] = {
    {0, kHalf, kZero, kSide, kZero},  {0, kHalf, kZero, kHalf, kSide},
    {0, kZero, kHalf, kSide, kHalf},  {0, kZero, kHalf, kZero, kSide},
    {2, kLast, kHalf, kZero, kHalf},  {2, kLast, kHalf, kLast, kSide},
    {2, kHalf, kZero, kZero, kZero},  {2, kHalf, kZero, kHalf, kSide},
    {5, kZero, kHalf, kZero, kZero},  {5, kZero, kHalf, kSide, kHalf},
    {5, kHalf, kLast, kHalf, kZero},  {5, kHalf, kLast, kSide, kLast},
    {7, kHalf, kLast, kHalf, kZero},  {7, kHalf, kLast, kZero, kLast},
    {7, kLast, kHalf, kLast, kZero},  {7, kLast, kHalf, kZero, kHalf},
    {8, kZero, kZero, kSide, kZero},  {9, kZero, kZero, kSide, kZero},
    {10, kZero, kZero, kZero, kSide}, {12, kZero, kZero, kZero, kSide},
    {11, kLast, kZero, kLast, kSide}, {13, kLast, kZero, kLast, kSide},
    {14, kZero, kLast, kSide, kLast}, {15, kZero, kLast, kSide, kLast},
};

// Serves both double line styles, which differ only in the gap. The inner lines of a corner meet
// at the inner corner point: on tile 2 with side 20 and gap 2 one runs from (0, 2) to (17, 2) and
// the other from (17, 2) down to (17, 20).
constexpr TileLine kDoubleLines[] = {
    {0, kZero, kZero, kZero, kSide},       {0, kZero, kZero, kSide, kZero},
    {0, kGap, kGap, kGap, kSide},          {0, kGap, kGap, kSide, kGap},
    {1, kZero, kZero, kSide, kZero},       {1, kZero, kGap, kSide, kGap},
    {2, kLast, kZero, kZero, kZero},       {2, kLast, kZero, kLast, kSide},
    {2, kZero, kGap, kFarGap, kGap},       {2, kFarGap, kGap, kFarGap, kSide},
    {3, kZero, kZero, kZero, kSide},       {3, kGap, kZero, kGap, kSide},
    {4, kLast, kZero, kLast, kSide},       {4, kFarGap, kZero, kFarGap, kSide},
    {5, kZero, kSide, kZero, kZero},       {5, kZero, kLast, kSide, kLast},
    {5, kGap, kFarGap, kGap, kZero},       {5, kGap, kFarGap, kSide, kFarGap},
    {6, kZero, kLast, kSide, kLast},       {6, kZero, kFarGap, kSide, kFarGap},
    {7, kLast, kSide, kLast, kZero},       {7, kSide, kLast, kZero, kLast},
    {7, kFarGap, kFarGap, kFarGap, kZero}, {7, kFarGap, kFarGap, kZero, kFarGap},
};

// The three lines stand at 0, 3 and 6 from the outer side, whatever the gap in TileGeometry.
constexpr TileLine kTripleLines[] = {
    {0, kZero, kZero, kZero, kSide},             {0, kZero, kZero, kSide, kZero},
    {0, kThree, kThree, kThree, kSide},          {0, kThree, kThree, kSide, kThree},
    {0, kSix, kSix, kSix, kSide},                {0, kSix, kSix, kSide, kSix},
    {1, kZero, kZero, kSide, kZero},             {1, kZero, kThree, kSide, kThree},
    {1, kZero, kSix, kSide, kSix},
    {2, kLast, kZero, kZero, kZero},             {2, kLast, kZero, kLast, kSide},
    {2, kFarThree, kThree, kZero, kThree},       {2, kFarThree, kThree, kFarThree, kSide},
    {2, kFarSix, kSix, kZero, kSix},             {2, kFarSix, kSix, kFarSix, kSide},
    {3, kZero, kZero, kZero, kSide},             {3, kThree, kZero, kThree, kSide},
    {3, kSix, kZero, kSix, kSide},
    {4, kLast, kZero, kLast, kSide},             {4, kFarThree, kZero, kFarThree, kSide},
    {4, kFarSix, kZero, kFarSix, kSide},
    {5, kZero, kSide, kZero, kZero},             {5, kZero, kLast, kSide, kLast},
    {5, kThree, kFarThree, kThree, kZero},       {5, kThree, kFarThree, kSide, kFarThree},
    {5, kSix, kFarSix, kSix, kZero},             {5, kSix, kFarSix, kSide, kFarSix},
    {6, kZero, kLast, kSide, kLast},             {6, kZero, kFarThree, kSide, kFarThree},
    {6, kZero, kFarSix, kSide, kFarSix},
    {7, kLast, kSide, kLast, kZero},             {7, kSide, kLast, kZero, kLast},
    {7, kFarThree, kFarThree, kFarThree, kZero}, {7, kFarThree, kFarThree, kZero, kFarThree},
    {7, kFarSix, kFarSix, kFarSix, kZero},       {7, kFarSix, kFarSix, kZero, kFarSix},
};
// clang-format on

}  // namespace tile_lines

// Styles without lines get an empty span, so DrawLines does nothing for them. The spans returned
// view constants that live as long as the program.
std::span<const TileLine> LinesOfStyle(FrameStyle style) {
  switch (style.code()) {
    case FrameStyle::kSingleLine:
      return tile_lines::kSingleLines;
    case FrameStyle::kCornerLines:
      return tile_lines::kCornerLines;
    case FrameStyle::kNotchedCorners:
      return tile_lines::kNotchedLines;
    case FrameStyle::kDoubleLine:
    case FrameStyle::kWideDoubleLine:
      return tile_lines::kDoubleLines;
    case FrameStyle::kTripleLine:
      return tile_lines::kTripleLines;
    default:
      return {};
  }
}

// The tile is square, so its width serves as the side in both directions. The gap is computed for
// every style but read only through kGap and kFarGap, which only the double line table uses.
void DrawLines(Bitmap& bitmap, std::uint32_t color, FrameStyle style, int tile) {
  const TileGeometry geometry{.side = bitmap.width(),
                              .gap = style == FrameStyle::kWideDoubleLine ? 4 : 2};
  for (const TileLine& line : LinesOfStyle(style)) {
    // The whole table is scanned, as the rows of one tile may not be found by position: the
    // notched table lists tile 12 before tile 11.
    if (line.tile != tile) continue;
    bitmap.DrawLine(color, geometry.Resolve(line.x0), geometry.Resolve(line.y0),
                    geometry.Resolve(line.x1), geometry.Resolve(line.y1));
  }
}

// Solid corners paint the corners and every joint solid.
bool IsSolidSquare(int tile) {
  // Leaves out just the edges 1, 3, 4 and 6. There is no upper limit here; DrawBorderTile has
  // turned away numbers above 15 before it asks.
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

// Both coordinates are clamped before they are mirrored or swapped, so the result stays within 0
// to 63 for any texture size. For kMirroredRows, pixel (12, 3) becomes (7, 3) and reads (7 - 3) *
// 8 + 7 = 39. For kTurned, (0, 0) reads 63, the entry nearest the image.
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
  // Points at one of the constant masks, so a fill can be copied and returned freely.
  const TileMask* mask;
  WeightIndex index;
  // Eight by eight, save for the fading joints of the drop shadow, which are stretched to the
  // length of the tile.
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

// None for the line styles, solid corners and unknown codes. Soft and drop shadow share their
// masks; what sets them apart is TextureOffset and the joints.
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
  // With side 20, tile 0 starts its texture at 14 and tile 1 at 15. Eight rows from 15 end at 22,
  // so only the first five fall on the tile and the darkest weights are lost at the top and left.
  // Tiles 4, 6 and 7 start at 0 and have room for all eight, which makes the shadow heavier to the
  // right and below.
  return tile == 0 ? 6 : 5;
}

std::optional<TextureFill> CornerOrEdgeFill(const BlendedMasks& masks, FrameStyle style, int tile,
                                            int side) {
  // Where the texture starts on tiles whose image side is the right or the bottom one. It is
  // negative for a side smaller than the offset: side 6 with offset 8 gives -2.
  const int inner = side - TextureOffset(style, tile);
  using enum WeightIndex;
  switch (tile) {
    case 0:
      return TextureFill{masks.corner, kAsIs, 8, 8, inner, inner, 8, 8};
    case 1:
      // The rectangle is as long as the tile while the texture is 8 long. An edge mask does not
      // vary along the edge, so a repeated texture shows no seam.
      return TextureFill{masks.edge, kAsIs, 8, 8, 0, inner, side, 8};
    case 2:
      return TextureFill{masks.corner, kMirroredColumns, 8, 8, 0, inner, 8, 8};
    case 3:
      return TextureFill{masks.edge, kTransposed, 8, 8, inner, 0, 8, side};
    // Transposing turns the rows of the mask into columns, so the fade runs from left to right:
    // pixel x takes the weight of row x.
    case 4:
      // The right edge has the image on its left, so column 0 reads row 7 and column 7 reads row
      // 0.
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
  // The fade has to run once along the joint, not start again every 8 pixels, so its texture is as
  // long as the tile. The minimum of 8 keeps the whole fade in the texture on smaller tiles.
  const int length = std::max(side, 8);
  using enum WeightIndex;
  switch (tile) {
    case 8:
    case 9:
      // The same start, side - 5, as TextureOffset gives the top edge, tile 1; the two must change
      // together or the shadow breaks at the joint. Tiles 10 and 12 follow the left edge, tile 3,
      // in the same way.
      return TextureFill{&EdgeMask9, kAsIs, 8, 8, 0, side - 5, side, 8};
    case 10:
    case 12:
      return TextureFill{&EdgeMask9, kTransposed, 8, 8, side - 5, 0, 8, side};
    case 11:
      // Fades in from the top. From y = 7 on, the clamp in WeightIndexAt holds column 7 of the
      // mask, which equals EdgeMask9, so the joint ends with the weights of the right edge. Tile
      // 14 does the same from left to right for the bottom edge.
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
  // The eight tiles next to the image are textured in every blended style, the joints only for the
  // drop shadow.
  if (tile < 8) return CornerOrEdgeFill(*masks, style, tile, side);
  if (style == FrameStyle::kDropShadow) return DropShadowJointFill(tile, side);
  return std::nullopt;
}

// Weight 0 gives the border colour, 255 the background, each channel
// truncated toward zero.
std::uint32_t Blend(int borderColor, int backColor, int weight) {
  // With border channel 0, background channel 200 and weight 40, 200 * 40 / 255 is 31.37, which is
  // stored as 31.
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
  // The weights are blended into a small texture first, so the cost of blending depends on the
  // texture and not on the rectangle it fills.
  Bitmap texture(fill.textureWidth, fill.textureHeight);
  for (int y = 0; y < fill.textureHeight; ++y) {
    std::uint32_t* row = texture.Row(y);
    for (int x = 0; x < fill.textureWidth; ++x) {
      const int weight = (*fill.mask)[WeightIndexAt(fill.index, x, y)];
      row[x] = Blend(settings.thumb_border_color, settings.thumb_back_color, weight);
    }
  }
  // The position is passed twice, for the texture's origin and for the rectangle. Both must agree:
  // with side 20 and offset 8 the fill starts at 12, and a texture repeating from 0 would show its
  // column 4 there instead of column 0.
  bitmap.FillRectangleWithTexture(texture, fill.x, fill.y, fill.x, fill.y, fill.width, fill.height);
}

}  // namespace

Bitmap DrawBorderTile(const StyleSettings& settings, int tile) {
  // Tested before the bitmap is made, so an oversized tile costs no memory.
  if (settings.thumb_border_size > kMaxTileSide) throw ImagingError("a frame tile that large");
  Bitmap bitmap(settings.thumb_border_size, settings.thumb_border_size);
  bitmap.Clear(OpaqueColor(settings.thumb_back_color));
  // Needed before the steps below, since IsSolidSquare accepts every number from 8 up and would
  // paint tile 16 solid.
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

// Only an ImagingError becomes a status; other exceptions pass to the caller. The tile is drawn in
// full before SaveJpeg is entered, so a failure in drawing leaves the file at outPath as it was.
WriteStatus RenderBorderTile(const StyleSettings& settings, const FileAt& outPath, int tile) {
  try {
    SaveJpeg(DrawBorderTile(settings, tile), outPath,
             std::max(settings.photo_quality, kTileQualityFloor));
    return WriteStatus::kWritten;
  } catch (const ImagingError& error) {
    return error.status();
  }
}

}  // namespace album

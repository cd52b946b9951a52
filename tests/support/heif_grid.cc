/*
 * Builds a HEIF file whose primary item is a grid put together from single-picture tiles.
 * ReadHeifPicture takes each tile apart, its configuration and coded bytes are carried over
 * unchanged, and once the row and size checks pass the result is joined as ftyp, meta and mdat.
 * The boxes agree on one numbering, with the tiles as items 1 to n in the order given and the grid
 * as n + 1. Because meta holds file offsets that depend on its own length, it is built twice.
 */
#include "tests/support/heif_grid.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "tests/support/heif_boxes.h"

namespace album::test {
namespace {

// Appends the low `bytes` bytes of `value`, highest first: 258 in 2 bytes becomes 01 02. Higher
// bits are dropped without notice, so callers have to keep their values in range.
void Put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i) & 0xff);
}

std::string MakeBox(std::string_view type, std::string_view payload) {
  std::string box;
  // The size counts its own four bytes and the four of the type: a payload of 12 bytes is written
  // as 20.
  Put(box, payload.size() + 8, 4);
  box.append(type);
  box.append(payload);
  return box;
}

std::string MakeFullBox(std::string_view type, int version, int flags, std::string_view payload) {
  std::string body;
  Put(body, version, 1);
  Put(body, flags, 3);
  body.append(payload);
  return MakeBox(type, body);
}

std::string SizeProperty(int width, int height) {
  std::string size;
  Put(size, width, 4);
  Put(size, height, 4);
  return MakeFullBox("ispe", 0, 0, size);
}

// A tile as the grid holds it: its picture's description and coded bytes.
struct Tile {
  HeifPicture picture;
  // A view into the caller's tile file, which has to outlive the Tile.
  std::string_view bytes;
};

// The item properties of the grid (each decoder configuration once, then
// the tiles' size and the picture's) and their associations with the items:
// the tiles are items 1 to n, the grid n + 1.
std::string ItemProperties(const std::vector<Tile>& tiles, int width, int height) {
  std::vector<std::string_view> configurations;
  std::vector<int> configurationOf;
  for (const Tile& tile : tiles) {
    std::size_t index = 0;
    // Tiles of equal configuration share one hvcC box, and places in ipco count from 1. Three
    // tiles with configurations A, B, A get the places 1, 2, 1; the tiles' size then has place 3
    // and the grid's size place 4.
    while (index < configurations.size() && configurations[index] != tile.picture.configuration) {
      ++index;
    }
    if (index == configurations.size()) configurations.push_back(tile.picture.configuration);
    configurationOf.push_back(static_cast<int>(index) + 1);
  }
  const int tileSize = static_cast<int>(configurations.size()) + 1;
  const int gridSize = tileSize + 1;
  // The associations are written in one byte each, which leaves seven bits for the place beside
  // the essential mark.
  if (gridSize > 0x7f) throw std::runtime_error("HEIF grid: too many decoder configurations");

  std::string properties;
  for (const std::string_view configuration : configurations) {
    properties += MakeBox("hvcC", configuration);
  }
  // The order of appending must match the places worked out above: configurations, then the tiles'
  // size, then the whole picture's.
  properties += SizeProperty(tiles.front().picture.width, tiles.front().picture.height);
  properties += SizeProperty(width, height);

  const std::uint64_t grid = tiles.size() + 1;
  std::string associations;
  Put(associations, grid, 4);
  for (std::uint64_t id = 1; id < grid; ++id) {
    Put(associations, id, 2);
    Put(associations, 2, 1);
    Put(associations, 0x80 | configurationOf[id - 1], 1);  // essential
    Put(associations, tileSize, 1);
  }
  Put(associations, grid, 2);
  Put(associations, 1, 1);
  Put(associations, gridSize, 1);
  return MakeBox("iprp", MakeBox("ipco", properties) + MakeFullBox("ipma", 0, 0, associations));
}

// The meta box of the grid whose tiles' bytes follow one another from
// `dataStart` of the file on.
std::string Meta(const std::vector<Tile>& tiles, int columns, int width, int height,
                 std::size_t dataStart) {
  const std::uint64_t grid = tiles.size() + 1;
  const int rows = static_cast<int>(tiles.size()) / columns;

  std::string handler(4, '\0');
  handler += "pict";
  handler += std::string(13, '\0');  // reserved, then an empty name

  std::string primary;
  Put(primary, grid, 2);

  std::string items;
  Put(items, grid, 2);
  for (std::uint64_t id = 1; id <= grid; ++id) {
    std::string entry;
    Put(entry, id, 2);
    Put(entry, 0, 2);  // no protection
    entry += id == grid ? "grid" : "hvc1";
    entry += '\0';                                               // no name
    items += MakeFullBox("infe", 2, id == grid ? 0 : 1, entry);  // the tiles hidden
  }

  std::string derived;
  Put(derived, grid, 2);
  Put(derived, tiles.size(), 2);
  for (std::uint64_t id = 1; id < grid; ++id) Put(derived, id, 2);

  std::string layout;
  Put(layout, 0, 2);  // version 0, 16-bit sizes
  // Rows and columns are stored less one, so the 256 that HeifGrid allows still fits a byte as
  // 255.
  Put(layout, rows - 1, 1);
  Put(layout, columns - 1, 1);
  Put(layout, width, 2);
  Put(layout, height, 2);

  // Version 1, for the grid's place in idat; 32-bit offsets and lengths.
  std::string locations;
  // Read as four half bytes: offsets of 4 bytes, lengths of 4, base offsets of 0 and extent
  // indexes of 0. The entries below therefore carry neither a base nor an index.
  Put(locations, 0x4400, 2);
  Put(locations, grid, 2);
  std::size_t offset = dataStart;
  for (std::uint64_t id = 1; id <= grid; ++id) {
    const bool isGrid = id == grid;
    const std::size_t length = isGrid ? layout.size() : tiles[id - 1].bytes.size();
    Put(locations, id, 2);
    Put(locations, isGrid ? 1 : 0, 2);  // construction method: idat, or the file
    Put(locations, 0, 2);               // data reference: this file
    Put(locations, 1, 2);               // one extent
    // The grid's offset counts from the start of the idat payload, where the layout stands alone;
    // a tile's counts from the start of the file and grows by the lengths of the tiles before it.
    Put(locations, isGrid ? 0 : offset, 4);
    Put(locations, length, 4);
    if (!isGrid) offset += length;
  }

  std::string meta;
  meta += MakeFullBox("hdlr", 0, 0, handler);
  meta += MakeFullBox("pitm", 0, 0, primary);
  meta += MakeFullBox("iloc", 1, 0, locations);
  meta += MakeFullBox("iinf", 0, 0, items);
  meta += MakeFullBox("iref", 0, 0, MakeBox("dimg", derived));
  meta += ItemProperties(tiles, width, height);
  meta += MakeBox("idat", layout);
  return MakeFullBox("meta", 0, 0, meta);
}

}  // namespace

std::string HeifGrid(const std::vector<std::string>& tiles, int columns, int width, int height) {
  std::vector<Tile> read;
  for (const std::string& file : tiles) {
    const HeifPicture picture = ReadHeifPicture(file);
    read.push_back({picture, std::string_view(file).substr(picture.offset, picture.length)});
  }
  const int rows = columns > 0 ? static_cast<int>(read.size()) / columns : 0;
  // The division rounds down, so the product shows up a part row: 5 tiles in 2 columns give 2
  // rows, and 2 * 2 is not 5. A column count of 0 or less has already become 0 rows.
  if (rows < 1 || rows > 256 || columns > 256 || rows * columns != static_cast<int>(read.size())) {
    throw std::runtime_error("HEIF grid: the tiles do not make whole rows");
  }
  const HeifPicture& first = read.front().picture;
  for (const Tile& tile : read) {
    if (tile.picture.width != first.width || tile.picture.height != first.height) {
      throw std::runtime_error("HEIF grid: tiles of different sizes");
    }
  }
  // The picture may be smaller than the tiles together, but not larger; the 0xffff bound comes
  // from the 16-bit sizes in the grid's layout.
  if (width > columns * first.width || height > rows * first.height || width > 0xffff ||
      height > 0xffff) {
    throw std::runtime_error("HEIF grid: the tiles do not cover the picture");
  }

  std::string fileType = "heic";
  Put(fileType, 0, 4);  // minor version
  fileType += "mif1heic";
  fileType = MakeBox("ftyp", fileType);
  std::string pictures;
  for (const Tile& tile : read) pictures += tile.bytes;
  constexpr std::size_t kBoxHeader = 8;
  // The offsets fill fields of fixed width, so Meta is equally long for any start. The call with 0
  // measures it, and the one below writes the real offsets. The header is added because they point
  // at the payload of mdat, not at the box.
  const std::size_t dataStart =
      fileType.size() + Meta(read, columns, width, height, 0).size() + kBoxHeader;
  return fileType + Meta(read, columns, width, height, dataStart) + MakeBox("mdat", pictures);
}

}  // namespace album::test

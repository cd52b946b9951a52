#include "bench/heif_grid.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace album::bench {
namespace {

using vips::VImage;

std::uint64_t BigEndian(std::string_view bytes, std::size_t at, int size) {
  if (at + static_cast<std::size_t>(size) > bytes.size()) {
    throw std::runtime_error("a HEIF box ends early");
  }
  std::uint64_t value = 0;
  for (int i = 0; i < size; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// The content of the first box of `type` among the boxes of `bytes`.
std::string_view ContentOf(std::string_view bytes, std::string_view type) {
  for (std::size_t at = 0; at + 8 <= bytes.size();) {
    std::uint64_t size = BigEndian(bytes, at, 4);
    std::size_t header = 8;
    if (size == 1) {
      size = BigEndian(bytes, at + 8, 8);
      header = 16;
    } else if (size == 0) {
      size = bytes.size() - at;
    }
    if (size < header || size > bytes.size() - at) break;
    if (bytes.substr(at + 4, 4) == type) return bytes.substr(at + header, size - header);
    at += size;
  }
  throw std::runtime_error("no " + std::string(type) + " box");
}

void Put(std::string& out, std::uint64_t value, int size) {
  for (int i = size - 1; i >= 0; --i) out.push_back(static_cast<char>(value >> (8 * i)));
}

std::string Box(std::string_view type, std::string_view content) {
  std::string box;
  Put(box, 8 + content.size(), 4);
  box += type;
  box += content;
  return box;
}

std::string FullBox(std::string_view type, int version, std::uint32_t flags,
                    std::string_view content) {
  std::string head;
  Put(head, (std::uint32_t{static_cast<std::uint8_t>(version)} << 24) | flags, 4);
  return Box(type, head + std::string(content));
}

// A tile as the image library coded it: its decoder configuration box and
// its coded picture.
struct CodedTile {
  std::string configuration;
  std::string data;
};

// The primary item's bytes, by the item locations of `meta`.
std::string PrimaryData(std::string_view file, std::string_view meta) {
  const std::string_view pitm = ContentOf(meta, "pitm");
  const std::uint64_t primary = BigEndian(pitm, 4, pitm[0] == 0 ? 2 : 4);
  const std::string_view iloc = ContentOf(meta, "iloc");
  const int version = static_cast<std::uint8_t>(iloc[0]);
  const int offsetSize = static_cast<std::uint8_t>(iloc[4]) >> 4;
  const int lengthSize = static_cast<std::uint8_t>(iloc[4]) & 15;
  const int baseSize = static_cast<std::uint8_t>(iloc[5]) >> 4;
  const int indexSize = version >= 1 ? static_cast<std::uint8_t>(iloc[5]) & 15 : 0;
  std::size_t at = 6;
  const auto read = [&](int size) {
    const std::uint64_t value = size > 0 ? BigEndian(iloc, at, size) : 0;
    at += static_cast<std::size_t>(size);
    return value;
  };
  const std::uint64_t items = read(version < 2 ? 2 : 4);
  for (std::uint64_t item = 0; item < items; ++item) {
    const std::uint64_t id = read(version < 2 ? 2 : 4);
    if (version >= 1) read(2);  // construction method
    read(2);                    // data reference
    const std::uint64_t base = read(baseSize);
    const std::uint64_t extents = read(2);
    std::string data;
    for (std::uint64_t extent = 0; extent < extents; ++extent) {
      read(indexSize);
      const std::uint64_t offset = read(offsetSize);
      const std::uint64_t length = read(lengthSize);
      data += file.substr(base + offset, length);
    }
    if (id == primary) return data;
  }
  throw std::runtime_error("the HEIF file locates no primary picture");
}

CodedTile CodeTile(const VImage& tile) {
  VipsBlob* blob = tile.heifsave_buffer(
      VImage::option()->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_HEVC)->set("effort", 0));
  const std::string file(static_cast<const char*>(VIPS_AREA(blob)->data), VIPS_AREA(blob)->length);
  vips_area_unref(VIPS_AREA(blob));
  const std::string_view meta = ContentOf(file, "meta").substr(4);
  const std::string_view ipco = ContentOf(ContentOf(meta, "iprp"), "ipco");
  return {Box("hvcC", ContentOf(ipco, "hvcC")), PrimaryData(file, meta)};
}

std::string Ispe(int width, int height) {
  std::string content;
  Put(content, static_cast<std::uint32_t>(width), 4);
  Put(content, static_cast<std::uint32_t>(height), 4);
  return FullBox("ispe", 0, 0, content);
}

std::string ItemInfo(std::uint16_t id, std::string_view type, bool hidden) {
  std::string content;
  Put(content, id, 2);
  Put(content, 0, 2);
  content += type;
  content.push_back('\0');
  return FullBox("infe", 2, hidden ? 1 : 0, content);
}

// The meta box of a grid item (id 1) of `width` x `height` over tiles (ids
// 2 on) of `tile` pixels; the items' bytes start at `dataStart`, one after
// the other, `sizes` long.
std::string GridMeta(int width, int height, int tile, const std::vector<CodedTile>& tiles,
                     const std::vector<std::uint64_t>& sizes, std::uint64_t dataStart) {
  std::string hdlr;
  Put(hdlr, 0, 4);
  hdlr += "pict";
  hdlr.append(13, '\0');
  std::string pitm;
  Put(pitm, 1, 2);

  std::string infos;
  Put(infos, sizes.size(), 2);
  infos += ItemInfo(1, "grid", false);
  std::string dimg;
  Put(dimg, 1, 2);
  Put(dimg, tiles.size(), 2);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    infos += ItemInfo(static_cast<std::uint16_t>(i + 2), "hvc1", true);
    Put(dimg, i + 2, 2);
  }

  // Properties: each distinct configuration, then the two sizes.
  std::map<std::string, int> configurations;
  std::string properties;
  for (const CodedTile& coded : tiles) {
    if (configurations.emplace(coded.configuration, configurations.size() + 1).second) {
      properties += coded.configuration;
    }
  }
  const int tileSize = static_cast<int>(configurations.size()) + 1;
  properties += Ispe(tile, tile) + Ispe(width, height);
  std::string associations;
  Put(associations, sizes.size(), 4);
  Put(associations, 1, 2);
  Put(associations, 1, 1);
  Put(associations, tileSize + 1, 1);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    Put(associations, i + 2, 2);
    Put(associations, 2, 1);
    Put(associations, 0x80 | configurations.at(tiles[i].configuration), 1);
    Put(associations, tileSize, 1);
  }
  if (configurations.size() + 2 > 127) throw std::runtime_error("too many tile configurations");

  std::string locations;
  Put(locations, 0x44, 1);  // 4-byte offsets and lengths
  Put(locations, 0, 1);     // no base offsets
  Put(locations, sizes.size(), 2);
  std::uint64_t offset = dataStart;
  for (std::size_t item = 0; item < sizes.size(); ++item) {
    Put(locations, item + 1, 2);
    Put(locations, 0, 2);
    Put(locations, 1, 2);
    Put(locations, offset, 4);
    Put(locations, sizes[item], 4);
    offset += sizes[item];
  }

  return FullBox("meta", 0, 0,
                 FullBox("hdlr", 0, 0, hdlr) + FullBox("pitm", 0, 0, pitm) +
                     FullBox("iinf", 0, 0, infos) + FullBox("iref", 0, 0, Box("dimg", dimg)) +
                     Box("iprp", Box("ipco", properties) + FullBox("ipma", 0, 0, associations)) +
                     FullBox("iloc", 0, 0, locations));
}

}  // namespace

void WriteHeifGrid(const VImage& picture, const std::string& path, int tile) {
  const int columns = (picture.width() + tile - 1) / tile;
  const int rows = (picture.height() + tile - 1) / tile;
  const VImage padded = picture
                            .embed(0, 0, columns * tile, rows * tile,
                                   VImage::option()->set("extend", VIPS_EXTEND_COPY))
                            .copy_memory();
  std::vector<CodedTile> tiles;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      tiles.push_back(CodeTile(padded.extract_area(column * tile, row * tile, tile, tile)));
    }
  }
  std::string grid;
  Put(grid, 0, 2);  // version 0, 16-bit sizes
  Put(grid, rows - 1, 1);
  Put(grid, columns - 1, 1);
  Put(grid, picture.width(), 2);
  Put(grid, picture.height(), 2);
  std::vector<std::uint64_t> sizes{grid.size()};
  for (const CodedTile& coded : tiles) sizes.push_back(coded.data.size());

  std::string ftypContent = "heic";
  Put(ftypContent, 0, 4);
  ftypContent += "mif1heic";
  const std::string ftyp = Box("ftyp", ftypContent);
  // The meta box's size does not depend on where the data starts.
  const std::size_t metaSize =
      GridMeta(picture.width(), picture.height(), tile, tiles, sizes, 0).size();
  const std::uint64_t dataStart = ftyp.size() + metaSize + 8;
  std::string data = grid;
  for (const CodedTile& coded : tiles) data += coded.data;
  std::ofstream(path, std::ios::binary)
      << ftyp << GridMeta(picture.width(), picture.height(), tile, tiles, sizes, dataStart)
      << Box("mdat", data);
}

}  // namespace album::bench

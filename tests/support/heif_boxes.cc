/*
 * Walks the boxes of a HEIF file held in memory and gathers the decoder configuration, size and
 * byte range of its primary picture. The path leads from meta to pitm for the primary item's
 * number, through ipma to the places of that item's properties in ipco, and last to iloc for its
 * coded bytes. Number does the checked reading of the fields, and a file that does not fit the
 * expected shape is refused with an exception.
 */
#include "tests/support/heif_boxes.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace album::test {
namespace {

// A box: a 32-bit size (or 1, then a 64-bit one), a four-letter type, its
// payload.
struct Box {
  // Both are views into the parsed bytes, so a Box can be copied out of a list freely but must not
  // outlive those bytes.
  std::string_view type;
  std::string_view payload;
};

std::runtime_error NotAPicture(const std::string& why) {
  return std::runtime_error("not a HEIF file of one HEVC picture: " + why);
}

// The big-endian number of `size` bytes at `at`.
std::uint64_t Number(std::string_view bytes, std::size_t at, std::size_t size) {
  if (at + size > bytes.size()) throw NotAPicture("a box ends early");
  // A size of 0 gives 0, which Locate relies on for iloc fields of no width.
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // The bytes 01 02 give 1 << 8 | 2 = 258. The cast keeps a byte of 0x80 or more from being
    // taken as negative and setting the bits above it.
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

std::vector<Box> Children(std::string_view bytes) {
  std::vector<Box> boxes;
  for (std::size_t at = 0; at < bytes.size();) {
    std::uint64_t size = Number(bytes, at, 4);
    std::size_t header = 8;
    if (size == 1) {
      size = Number(bytes, at + 8, 8);
      header = 16;
    } else if (size == 0) {
      // A size of 0 stands for a box that runs to the end of its parent.
      size = bytes.size() - at;
    }
    // The size counts the header too. A smaller one would make the payload length below wrap
    // around, and a step of 0 would keep the loop in place.
    if (size < header || at + size > bytes.size()) throw NotAPicture("a box of a bad size");
    boxes.push_back({bytes.substr(at + 4, 4), bytes.substr(at + header, size - header)});
    at += size;
  }
  return boxes;
}

Box Child(std::string_view parent, std::string_view type) {
  for (const Box& box : Children(parent)) {
    if (box.type == type) return box;
  }
  throw NotAPicture("no " + std::string(type) + " box");
}

int Version(const Box& box) {
  return static_cast<int>(Number(box.payload, 0, 1));
}

// A full box's payload after its version and flags.
std::string_view AfterVersion(const Box& box) {
  return box.payload.substr(4);
}

// The properties of `item` by their places in ipco, counting from 1.
std::vector<int> PropertiesOf(const Box& ipma, std::uint64_t item) {
  // The lowest flag bit chooses between associations of one byte and of two.
  const bool wide = (Number(ipma.payload, 1, 3) & 1) != 0;
  const std::size_t idSize = Version(ipma) < 1 ? 2 : 4;
  const std::string_view body = AfterVersion(ipma);
  const std::uint64_t entries = Number(body, 0, 4);
  std::size_t at = 4;
  for (std::uint64_t e = 0; e < entries; ++e) {
    const std::uint64_t id = Number(body, at, idSize);
    const std::uint64_t count = Number(body, at + idSize, 1);
    at += idSize + 1;
    std::vector<int> properties;
    for (std::uint64_t a = 0; a < count; ++a) {
      const std::uint64_t value = Number(body, at, wide ? 2 : 1);
      // The top bit marks a property as essential and is no part of its place: 0x81 gives 1, and
      // so does 0x8001 in the wide form.
      properties.push_back(static_cast<int>(value & (wide ? 0x7fff : 0x7f)));
      at += wide ? 2 : 1;
    }
    if (id == item) return properties;
  }
  throw NotAPicture("the picture has no properties");
}

// Where iloc puts `item` in the file.
void Locate(const Box& iloc, std::uint64_t item, HeifPicture& picture) {
  const int version = Version(iloc);
  const std::string_view body = AfterVersion(iloc);
  // Field widths in bytes are packed two to a byte: 0x44 here means offsets of 4 bytes and lengths
  // of 4.
  const std::size_t offsetSize = Number(body, 0, 1) >> 4;
  const std::size_t lengthSize = Number(body, 0, 1) & 15;
  const std::size_t baseSize = Number(body, 1, 1) >> 4;
  const std::size_t indexSize = version >= 1 ? Number(body, 1, 1) & 15 : 0;
  const std::size_t idSize = version < 2 ? 2 : 4;
  const std::uint64_t items = Number(body, 2, idSize);
  std::size_t at = 2 + idSize;
  for (std::uint64_t i = 0; i < items; ++i) {
    const std::uint64_t id = Number(body, at, idSize);
    at += idSize;
    std::uint64_t method = 0;
    if (version >= 1) {
      method = Number(body, at, 2) & 15;
      at += 2;
    }
    at += 2;  // the data reference
    const std::uint64_t base = Number(body, at, baseSize);
    at += baseSize;
    const std::uint64_t extents = Number(body, at, 2);
    at += 2;
    if (id == item) {
      // Method 0 counts from the start of the file. Another method, or several extents, could not
      // be told as one offset and length.
      if (method != 0 || extents != 1) throw NotAPicture("the picture is not one run of bytes");
      at += indexSize;
      picture.offset = base + Number(body, at, offsetSize);
      picture.length = Number(body, at + offsetSize, lengthSize);
      return;
    }
    // Extents of other items are stepped over by width alone: two extents with 4-byte offsets and
    // lengths and no index take 2 * (0 + 4 + 4) = 16 bytes.
    at += extents * (indexSize + offsetSize + lengthSize);
  }
  throw NotAPicture("the picture has no place in the file");
}

}  // namespace

HeifPicture ReadHeifPicture(std::string_view file) {
  const Box meta = Child(file, "meta");
  const std::string_view boxes = AfterVersion(meta);
  const Box pitm = Child(boxes, "pitm");
  const std::uint64_t primary = Number(AfterVersion(pitm), 0, Version(pitm) == 0 ? 2 : 4);
  const Box iprp = Child(boxes, "iprp");
  const std::vector<Box> properties = Children(Child(iprp.payload, "ipco").payload);
  HeifPicture picture;
  for (const int index : PropertiesOf(Child(iprp.payload, "ipma"), primary)) {
    // Places count from 1, so 0 names no property and the last valid place equals the number of
    // properties.
    if (index < 1 || index > static_cast<int>(properties.size())) {
      throw NotAPicture("a property out of range");
    }
    const Box& property = properties[index - 1];
    if (property.type == "hvcC") {
      picture.configuration = std::string(property.payload);
    } else if (property.type == "ispe") {
      picture.width = static_cast<int>(Number(AfterVersion(property), 0, 4));
      picture.height = static_cast<int>(Number(AfterVersion(property), 4, 4));
    }
  }
  // The defaults of HeifPicture double as signs that a property was not found, so an explicit
  // width or height of 0 is refused as well.
  if (picture.configuration.empty() || picture.width == 0 || picture.height == 0) {
    throw NotAPicture("no HEVC configuration or no size");
  }
  Locate(Child(boxes, "iloc"), primary, picture);
  if (picture.length == 0 || picture.offset + picture.length > file.size()) {
    throw NotAPicture("the picture lies outside the file");
  }
  return picture;
}

}  // namespace album::test

#include "core/platform/heif_layout.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace album {
namespace {

// The metadata box of a photo's file is a few KiB; one larger is no
// photo's to read this way.
constexpr std::uint64_t kLargestMetaBox = 1 << 20;

std::optional<std::vector<std::uint8_t>> ReadAt(int fd, std::uint64_t offset, std::uint64_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::uint64_t done = 0;
  while (done < size) {
    const ssize_t got =
        pread(fd, bytes.data() + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    done += static_cast<std::uint64_t>(got);
  }
  return bytes;
}

std::uint64_t BigEndian(const std::uint8_t* bytes, int size) {
  std::uint64_t value = 0;
  for (int i = 0; i < size; ++i) value = value << 8 | bytes[i];
  return value;
}

// A box within `bytes`: its type and its content.
struct Box {
  std::string_view type;
  std::span<const std::uint8_t> content;
};

// The boxes one after the other in `bytes`, as far as they are whole.
std::vector<Box> Boxes(std::span<const std::uint8_t> bytes) {
  std::vector<Box> boxes;
  std::size_t at = 0;
  while (bytes.size() - at >= 8) {
    std::uint64_t size = BigEndian(&bytes[at], 4);
    std::size_t header = 8;
    if (size == 1 && bytes.size() - at >= 16) {
      size = BigEndian(&bytes[at + 8], 8);
      header = 16;
    } else if (size == 0) {
      size = bytes.size() - at;
    }
    if (size < header || size > bytes.size() - at) break;
    boxes.push_back({std::string_view(reinterpret_cast<const char*>(&bytes[at + 4]), 4),
                     bytes.subspan(at + header, size - header)});
    at += size;
  }
  return boxes;
}

// The primary item's id, from the content of a 'pitm' box.
std::optional<std::uint64_t> PrimaryItem(std::span<const std::uint8_t> pitm) {
  if (pitm.size() < 6) return std::nullopt;
  if (pitm[0] == 0) return BigEndian(&pitm[4], 2);
  if (pitm.size() < 8) return std::nullopt;
  return BigEndian(&pitm[4], 4);
}

// The type of item `id`, from the content of an 'iinf' box.
std::optional<std::string_view> ItemType(std::span<const std::uint8_t> iinf, std::uint64_t id) {
  if (iinf.size() < 6) return std::nullopt;
  const std::size_t entries = iinf[0] == 0 ? 6 : 8;
  if (iinf.size() < entries) return std::nullopt;
  for (const Box& infe : Boxes(iinf.subspan(entries))) {
    if (infe.type != "infe" || infe.content.size() < 4) continue;
    const int version = infe.content[0];
    if (version < 2) continue;
    const std::size_t idBytes = version == 2 ? 2 : 4;
    if (infe.content.size() < 4 + idBytes + 2 + 4) continue;
    if (BigEndian(&infe.content[4], static_cast<int>(idBytes)) != id) continue;
    return std::string_view(reinterpret_cast<const char*>(&infe.content[4 + idBytes + 2]), 4);
  }
  return std::nullopt;
}

// The content of the top-level 'meta' box of the file at `fd`.
std::optional<std::vector<std::uint8_t>> MetaBox(int fd) {
  std::uint64_t offset = 0;
  // The metadata comes before the pictures' data, after a box or two.
  for (int box = 0; box < 8; ++box) {
    const std::optional<std::vector<std::uint8_t>> header = ReadAt(fd, offset, 16);
    if (!header) return std::nullopt;
    std::uint64_t size = BigEndian(header->data(), 4);
    std::uint64_t headerBytes = 8;
    if (size == 1) {
      size = BigEndian(header->data() + 8, 8);
      headerBytes = 16;
    }
    if (size < headerBytes) return std::nullopt;
    if (std::string_view(reinterpret_cast<const char*>(header->data() + 4), 4) == "meta") {
      if (size > kLargestMetaBox) return std::nullopt;
      return ReadAt(fd, offset + headerBytes, size - headerBytes);
    }
    offset += size;
  }
  return std::nullopt;
}

}  // namespace

bool HeifPrimaryIsDerived(int fd) {
  const std::optional<std::vector<std::uint8_t>> meta = MetaBox(fd);
  // A full box: version and flags first.
  if (!meta || meta->size() < 4) return true;
  std::optional<std::uint64_t> primary;
  std::span<const std::uint8_t> items;
  for (const Box& box : Boxes(std::span(*meta).subspan(4))) {
    if (box.type == "pitm") primary = PrimaryItem(box.content);
    if (box.type == "iinf") items = box.content;
  }
  if (!primary) return true;
  const std::optional<std::string_view> type = ItemType(items, *primary);
  // A coded picture of its own: HEVC or AV1.
  return !type || (*type != "hvc1" && *type != "av01");
}

}  // namespace album

// Every program prints nothing, even when a library it uses would: the AV1
// decoder behind libvips writes its complaints about a damaged photo
// straight to standard error.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/album_run.h"
#include "tests/support/test_support.h"

namespace album::test {
namespace {

std::string BigEndian(std::uint32_t value, int bytes) {
  std::string text;
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
    text += static_cast<char>((value >> shift) & 0xFF);
  }
  return text;
}

std::string Box(std::string_view type, std::string_view payload) {
  return BigEndian(static_cast<std::uint32_t>(8 + payload.size()), 4) + std::string(type) +
         std::string(payload);
}

std::string Bytes(std::initializer_list<unsigned char> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A box with a version byte and 24 bits of flags (all 0 here).
std::string FullBox(std::string_view type, int version, std::string_view payload) {
  return Box(type, BigEndian(static_cast<std::uint32_t>(version) << 24, 4) + std::string(payload));
}

// An AVIF of 250 bytes: valid boxes describing one 16 x 16 AV1 image, whose
// 25 bytes of AV1 data are all zero, an OBU of a type that does not exist.
std::string DamagedAvif() {
  const std::string av1Data(25, '\0');
  const std::string fileType = Box("ftyp", "avif" + BigEndian(0, 4) + "avifmif1");
  const auto meta = [&](std::uint32_t dataOffset) {
    const std::string handler =
        FullBox("hdlr", 0, BigEndian(0, 4) + "pict" + std::string(12, '\0') + '\0');
    const std::string primaryItem = FullBox("pitm", 0, BigEndian(1, 2));
    // One item, one extent: 4-byte offsets and lengths, no base offset.
    const std::string location =
        FullBox("iloc", 0,
                Bytes({0x44, 0x00}) + BigEndian(1, 2) + BigEndian(1, 2) + BigEndian(0, 2) +
                    BigEndian(1, 2) + BigEndian(dataOffset, 4) + BigEndian(25, 4));
    const std::string itemInfo =
        FullBox("iinf", 0,
                BigEndian(1, 2) + FullBox("infe", 2, BigEndian(1, 2) + BigEndian(0, 2) + "av01"));
    const std::string codecConfig = Box("av1C", Bytes({0x81, 0x00, 0x0c, 0x00}));
    const std::string size = FullBox("ispe", 0, BigEndian(16, 4) + BigEndian(16, 4));
    // Item 1 takes properties 1 (essential) and 2.
    const std::string association =
        FullBox("ipma", 0, BigEndian(1, 4) + BigEndian(1, 2) + Bytes({2, 0x81, 0x02}));
    const std::string properties = Box("iprp", Box("ipco", codecConfig + size) + association);
    return FullBox("meta", 0, handler + primaryItem + location + itemInfo + properties);
  };
  const std::uint32_t dataOffset = static_cast<std::uint32_t>(fileType.size() + meta(0).size() + 8);
  return fileType + meta(dataOffset) + Box("mdat", av1Data);
}

class SilenceTest : public testing::TestWithParam<std::string> {};

TEST_P(SilenceTest, ADamagedAvifPhotoPrintsNothing) {
  const AlbumRun run(GetParam());
  WriteFile(run.SourcePath("broken.avif"), DamagedAvif());

  const ProgramOutput output = run.RunCapturingOutput(
      {"Trip", "Days", {{"Broken", run.SourcePath("broken.avif")}}, DefaultStyle()});
  EXPECT_EQ(output.exit_code, 0);
  EXPECT_EQ(output.out, "");
  EXPECT_EQ(output.err, "");
}

INSTANTIATE_TEST_SUITE_P(Programs, SilenceTest, testing::ValuesIn(AlbumPrograms()), ByValue);

}  // namespace
}  // namespace album::test

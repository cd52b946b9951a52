#include "core/platform/allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

#include "core/platform/byte_units.h"

namespace album {
namespace {

// Called through pointers the compiler cannot see through, so that a block
// filled and freed is really filled, freed and handed out again.
void* (*volatile allocate)(std::size_t) = std::malloc;
void (*volatile release)(void*) = std::free;

constexpr unsigned char kOldPicture = 0xAB;

// A block of `size` bytes filled as an earlier photo would leave it, then
// freed: the allocator's caches hand it back to the next request of that
// size.
void LeaveOldBytes(std::size_t size) {
  auto* block = static_cast<unsigned char*>(allocate(size));
  ASSERT_NE(block, nullptr);
  std::memset(block, kOldPicture, size);
  release(block);
}

bool AllZero(const void* block, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(block);
  return std::all_of(bytes, bytes + size, [](unsigned char byte) { return byte == 0; });
}

// Blocks past the per-thread caches (about 1 KiB), where a decoder's
// planes lie: taken from the heap, or mapped fresh, they come out clean.
class ZeroedAllocationsTest : public testing::TestWithParam<std::size_t> {};

TEST_P(ZeroedAllocationsTest, EveryBlockPastTheThreadsCacheIsZeroed) {
  const std::size_t size = GetParam();
  LeaveOldBytes(size);
  const ZeroedAllocations zeroed;
  void* block = allocate(size);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(AllZero(block, size)) << size << " bytes";
  release(block);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ZeroedAllocationsTest,
                         testing::Values(2048, 4096, 100000, std::size_t{1} << 22));

// Once the last scope has gone, blocks come as the allocator leaves them:
// the zeroing costs nothing outside the decoders that need it.
TEST(ZeroedAllocationsTest, EndsWithTheLastScope) {
  constexpr std::size_t kSize = 4096;
  { const ZeroedAllocations zeroed; }
  LeaveOldBytes(kSize);
  auto* block = static_cast<unsigned char*>(allocate(kSize));
  ASSERT_NE(block, nullptr);
  EXPECT_FALSE(AllZero(block, kSize));
  release(block);
}

TEST(ZeroedAllocationsTest, HoldsForEveryThreadWhileOneLives) {
  constexpr std::size_t kSize = 4096;
  const ZeroedAllocations zeroed;
  bool clean = false;
  std::thread other([&] {
    LeaveOldBytes(kSize);
    void* block = allocate(kSize);
    clean = block != nullptr && AllZero(block, kSize);
    release(block);
  });
  other.join();
  EXPECT_TRUE(clean);
}

// What the allocator keeps of freed memory comes off the room its renders
// have. Where the room is wide it keeps as much as without a limit; it keeps
// less as the room narrows, and so little in a narrow room that nothing it
// keeps stands in a photo's way. A wider room never leaves less for the
// renders: a photo made in a room is made in every wider one.
TEST(KeepFreedMemoryWithinTest, KeepsLessAsTheRoomNarrowsAndNeverLeavesAWiderRoomLess) {
  struct Case {
    std::int64_t room;
    std::int64_t kept_at_most;
  };
  const Case cases[] = {
      {0, 1 * kMiB},
      {200 * kMiB, 1 * kMiB},
      {1024 * kMiB, 1 * kMiB},
      {std::int64_t{1} << 60, 512 * kMiB},
  };
  for (const Case& c : cases) {
    EXPECT_LE(KeepFreedMemoryWithin(c.room), c.kept_at_most) << c.room;
  }
  EXPECT_EQ(KeepFreedMemoryWithin(4000 * kMiB), KeepFreedMemoryWithin(std::int64_t{1} << 60))
      << "a wide room costs what no limit costs";

  std::int64_t left = std::numeric_limits<std::int64_t>::min();
  for (std::int64_t room = 0; room <= 4096 * kMiB; room += 16 * kMiB) {
    const std::int64_t nowLeft = room - KeepFreedMemoryWithin(room);
    EXPECT_GE(nowLeft, left) << "a room of " << room / kMiB
                             << " MiB leaves less than a narrower one";
    left = nowLeft;
  }
  KeepFreedMemoryWithin(std::int64_t{1} << 60);
}

}  // namespace
}  // namespace album

#include "core/platform/allocator.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/child_values.h"

namespace album {
namespace {

// Called through pointers the compiler cannot see through, so that a block
// filled and freed is really filled, freed and handed out again.
void* (*volatile allocate)(std::size_t) = std::malloc;
void* (*volatile reallocate)(void*, std::size_t) = std::realloc;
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

// Small blocks come from per-thread caches, which the C library's own
// filling passes by; pictures of every size must come out clean.
class ZeroedAllocationsTest : public testing::TestWithParam<std::size_t> {};

TEST_P(ZeroedAllocationsTest, EveryBlockHandedOutIsZeroed) {
  const std::size_t size = GetParam();
  LeaveOldBytes(size);
  const ZeroedAllocations zeroed;
  void* block = allocate(size);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(AllZero(block, size)) << size << " bytes";
  release(block);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ZeroedAllocationsTest,
                         testing::Values(16, 64, 512, 1024, 4096, 100000, std::size_t{1} << 22));

TEST(ZeroedAllocationsTest, ReallocKeepsTheOldBytesAndZeroesWhatItAdds) {
  constexpr std::size_t kOld = 40;
  constexpr std::size_t kNew = 5000;
  LeaveOldBytes(kNew);
  auto* block = static_cast<unsigned char*>(allocate(kOld));
  ASSERT_NE(block, nullptr);
  std::memset(block, 0x11, kOld);
  const ZeroedAllocations zeroed;
  block = static_cast<unsigned char*>(reallocate(block, kNew));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(std::all_of(block, block + kOld, [](unsigned char b) { return b == 0x11; }));
  EXPECT_TRUE(AllZero(block + kOld, kNew - kOld));
  release(block);
}

TEST(ZeroedAllocationsTest, HoldsForEveryThreadWhileOneLives) {
  constexpr std::size_t kSize = 256;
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

#if !defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator dies rather than refuse memory: these hold for
// the C library's.

TEST(RefusedAllocationsTest, CountsWhatTheSystemRefusedWhoeverAsked) {
  const std::uint64_t before = RefusedAllocations();
  EXPECT_EQ(allocate(std::numeric_limits<std::size_t>::max() / 2), nullptr);
  EXPECT_EQ(RefusedAllocations(), before + 1);
  EXPECT_THROW((void)std::make_unique<char[]>(std::numeric_limits<std::size_t>::max() / 4),
               std::bad_alloc);
  EXPECT_EQ(RefusedAllocations(), before + 2);
  void* block = allocate(64);
  release(block);
  EXPECT_EQ(RefusedAllocations(), before + 2) << "an allocation granted counts nothing";
}

// Under an address-space limit the system refuses a block that would pass
// it; the count says so.
TEST(RefusedAllocationsTest, CountsABlockPastTheAddressSpaceLimit) {
  const std::vector<long long> seen = test::ValuesFromChild([] {
    constexpr rlim_t kLimit = rlim_t{1} << 30;
    const rlimit limit{kLimit, kLimit};
    if (setrlimit(RLIMIT_AS, &limit) != 0) throw std::runtime_error("setrlimit failed");
    const std::uint64_t before = RefusedAllocations();
    void* block = allocate(kLimit);
    const bool refused = block == nullptr;
    release(block);
    return std::vector<long long>{refused, static_cast<long long>(RefusedAllocations() - before)};
  });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], 1) << "the block was granted";
  EXPECT_EQ(seen[1], 1);
}
#endif

}  // namespace
}  // namespace album

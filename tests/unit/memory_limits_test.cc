// The address space, memory and thread stacks a process may still take, as
// the system holds it to RLIMIT_AS and to the limits of its memory control
// groups.
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/platform/process_limits.h"
#include "tests/support/child_values.h"
#include "tests/support/memory_group.h"
#include "tests/support/test_support.h"
#include "tests/support/visible_skip.h"

namespace album {
namespace {

// What the C library and the kernel map or unmap on their own between two
// readings of the address space: a page of the heap, a stream's buffer. How
// much depends on the build and on where the binary's layout puts the heap.
constexpr std::int64_t kMappedOnTheirOwn = 4 * kMiB;

// The address space mapped now, read as the kernel counts it for RLIMIT_AS.
std::int64_t MappedBytes() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t pages = 0;
  if (!(statm >> pages)) throw std::runtime_error("cannot read /proc/self/statm");
  return pages * sysconf(_SC_PAGESIZE);
}

void HoldToAddressSpace(std::int64_t bytes) {
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  if (setrlimit(RLIMIT_AS, &limit) != 0) throw std::runtime_error("setrlimit failed");
}

// Whether `bytes` more of address space can be mapped now.
bool CanMap(std::int64_t bytes) {
  void* mapped = mmap(nullptr, static_cast<std::size_t>(bytes), PROT_NONE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) return false;
  munmap(mapped, static_cast<std::size_t>(bytes));
  return true;
}

// The headroom is what the kernel lets the process map: a mapping a little
// smaller is granted, one a little larger refused.
TEST(AddressSpaceHeadroomTest, IsWhatTheProcessCanStillMapUnderItsLimit) {
  constexpr std::int64_t kRoom = 256 * kMiB;
  const std::vector<long long> seen = test::ValuesFromChild([] {
    const long long unlimited = AddressSpaceHeadroom();
    HoldToAddressSpace(MappedBytes() + kRoom);
    const std::int64_t headroom = AddressSpaceHeadroom();
    return std::vector<long long>{unlimited, headroom, CanMap(headroom - kMappedOnTheirOwn),
                                  CanMap(headroom + kMappedOnTheirOwn)};
  });
  ASSERT_EQ(seen.size(), 4u);
  const long long unlimited = seen[0], headroom = seen[1], smallerMapped = seen[2],
                  largerMapped = seen[3];
  EXPECT_EQ(unlimited, kUnlimitedBytes) << "without a limit";
  // The room that was set, less what the process mapped since (more where
  // an allocator maps in large steps), more what went back: a loose band,
  // as the two mappings tell how exact the headroom is.
  EXPECT_GT(headroom, kRoom - 32 * kMiB) << "the room the limit was set to leave";
  EXPECT_LT(headroom, kRoom + kMappedOnTheirOwn) << "the room the limit was set to leave";
  EXPECT_EQ(smallerMapped, 1) << "a mapping within the headroom was refused";
  EXPECT_EQ(largerMapped, 0) << "a mapping past the headroom was granted";
}

// Stacks no thread touches would spend an address-space limit; without one
// they cost nothing, and stay as the system sets them.
TEST(ThreadStackBytesTest, StacksShrinkUnderAnAddressSpaceLimitOnly) {
  const std::vector<long long> seen = test::ValuesFromChild([] {
    const std::int64_t before = ThreadStackBytes();
    FitThreadStacksToAddressSpace();
    const std::int64_t unlimited = ThreadStackBytes();
    HoldToAddressSpace(MappedBytes() + 256 * kMiB);
    FitThreadStacksToAddressSpace();
    const std::int64_t limited = ThreadStackBytes();
    // A thread started now takes no more than that of the address space.
    const std::int64_t mappedBefore = MappedBytes();
    pthread_t thread{};
    if (pthread_create(
            &thread, nullptr, [](void*) -> void* { return nullptr; }, nullptr) != 0) {
      throw std::runtime_error("pthread_create failed");
    }
    const std::int64_t threadTook = MappedBytes() - mappedBefore;
    pthread_join(thread, nullptr);
    return std::vector<long long>{before, unlimited, limited, threadTook};
  });
  ASSERT_EQ(seen.size(), 4u);
  const long long before = seen[0], unlimited = seen[1], limited = seen[2], threadTook = seen[3];
  EXPECT_EQ(unlimited, before);
  EXPECT_LE(limited, std::min<long long>(before, kLimitedThreadStack + kMiB));
  EXPECT_LE(threadTook, limited + kMiB);
}

// A process in a memory group of its own may take what the group's limit
// leaves; what it takes comes off that.
TEST(MemoryGroupHeadroomTest, IsWhatTheGroupsLimitLeaves) {
  constexpr std::int64_t kLimit = 128 * kMiB;
  constexpr std::int64_t kTaken = 32 * kMiB;
  const test::MemoryGroup group(kLimit);
  if (!group.unavailable().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(group.unavailable());
  const std::vector<long long> seen = test::ValuesFromChild([&] {
    if (!group.Join()) throw std::runtime_error("the group did not take the child");
    const std::int64_t before = MemoryGroupHeadroom();
    std::vector<char> taken(static_cast<std::size_t>(kTaken));
    std::memset(taken.data(), 1, taken.size());
    return std::vector<long long>{before, MemoryGroupHeadroom()};
  });
  ASSERT_EQ(seen.size(), 2u);
  const long long before = seen[0], after = seen[1];
  EXPECT_GT(before, kTaken);
  EXPECT_LE(before, kLimit);
  EXPECT_GE(before - after, kTaken - 4 * kMiB) << "what the child took did not count";
  EXPECT_LE(before - after, kTaken + 16 * kMiB);
}

// A folder whose files are cached as file pages: on a disk, not a tmpfs,
// which holds its files in memory of another kind. Empty when none of the
// usual places is.
std::string DiskFolder() {
  for (const char* folder : {".", "/var/tmp", "/tmp"}) {
    struct statfs status {};
    if (statfs(folder, &status) == 0 && status.f_type != TMPFS_MAGIC &&
        status.f_type != RAMFS_MAGIC && access(folder, W_OK) == 0) {
      return folder;
    }
  }
  return {};
}

// File pages read once (a photo, a library) go back before the kernel kills
// anything for memory: a group full of them still has room.
TEST(MemoryGroupHeadroomTest, PageCacheReadOnceLeavesTheRoom) {
  constexpr std::int64_t kLimit = 128 * kMiB;
  constexpr std::int64_t kCached = 96 * kMiB;
  const test::MemoryGroup group(kLimit);
  if (!group.unavailable().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(group.unavailable());
  const std::string folder = DiskFolder();
  if (folder.empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI("no folder on a disk file system to cache");
  const std::string file = folder + "/album-memory-group-page-cache.bin";
  const std::vector<long long> seen = test::ValuesFromChild([&] {
    if (!group.Join()) throw std::runtime_error("the group did not take the child");
    const std::int64_t before = MemoryGroupHeadroom();
    {
      std::ofstream out(file, std::ios::binary);
      const std::vector<char> block(static_cast<std::size_t>(kMiB), 'x');
      for (std::int64_t written = 0; written < kCached; written += kMiB) {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
      }
    }
    return std::vector<long long>{before, MemoryGroupHeadroom()};
  });
  std::remove(file.c_str());
  ASSERT_EQ(seen.size(), 2u);
  const long long before = seen[0], after = seen[1];
  EXPECT_GT(after, before - 24 * kMiB) << "the page cache counted as used";
}

}  // namespace
}  // namespace album

/*
 * Compares the usable processor count with the calling thread's affinity mask, first as inherited,
 * then under a one-processor scope.
 */
#include "core/platform/processors.h"

#include <gtest/gtest.h>
#include <sched.h>

#include "tests/support/test_support.h"

namespace album {
namespace {

TEST(UsableProcessorCountTest, CountsTheAffinityMask) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_EQ(UsableProcessorCount(), CPU_COUNT(&allowed));
  // Declared after the first comparison, since `allowed` is a snapshot that later mask changes
  // don't update.
  const OneProcessorScope one;
  EXPECT_EQ(UsableProcessorCount(), 1);
}

}  // namespace
}  // namespace album

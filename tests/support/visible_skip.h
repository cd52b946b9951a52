// Skipping a test for want of something the machine does not give it (a
// right, a feature, the photo corpus): a skip that names the reason, so that
// make test can list it, or a failure under CI=true, where everything is
// given and a test that skipped would pass untested.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace album::test {

// Whether this is a CI run (CI=true): nothing may skip there.
inline bool NothingMaySkip() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

}  // namespace album::test

// Ends the calling test (or its SetUp) for want of what `reason` names: a
// skip that says so, or a failure under CI=true.
#define ALBUM_SKIP_OR_FAIL_UNDER_CI(reason)                                              \
  do {                                                                                   \
    const std::string album_skip_reason = (reason);                                      \
    if (::album::test::NothingMaySkip()) {                                               \
      FAIL() << album_skip_reason << " (CI=true: a test may not skip for want of this)"; \
    }                                                                                    \
    GTEST_SKIP() << album_skip_reason;                                                   \
  } while (false)

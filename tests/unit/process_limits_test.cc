#include "core/platform/process_limits.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/unique_fd.h"
#include "tests/support/child_values.h"
#include "tests/support/machine_rights.h"
#include "tests/support/test_support.h"
#include "tests/support/visible_skip.h"

namespace album {
namespace {

// Threads that wait until the object goes, started one by one.
class WaitingThreads {
 public:
  WaitingThreads() = default;
  ~WaitingThreads() {
    {
      const std::lock_guard lock(mutex_);
      ending_ = true;
    }
    ended_.notify_all();
    for (const pthread_t thread : threads_) pthread_join(thread, nullptr);
  }
  WaitingThreads(const WaitingThreads&) = delete;
  WaitingThreads& operator=(const WaitingThreads&) = delete;

  // Starts up to `most` threads, fewer when the system refuses one; how
  // many it started.
  int Start(int most) {
    for (int i = 0; i < most; ++i) {
      pthread_t thread{};
      if (pthread_create(&thread, nullptr, Wait, this) != 0) return i;
      threads_.push_back(thread);
    }
    return most;
  }

 private:
  static void* Wait(void* self) {
    auto& threads = *static_cast<WaitingThreads*>(self);
    std::unique_lock lock(threads.mutex_);
    threads.ended_.wait(lock, [&] { return threads.ending_; });
    return nullptr;
  }

  std::mutex mutex_;
  std::condition_variable ended_;
  bool ending_ = false;
  std::vector<pthread_t> threads_;
};

// Opens descriptors until the system refuses one; they close when the
// vector goes.
std::vector<UniqueFd> OpenEveryDescriptor() {
  std::vector<UniqueFd> opened;
  for (;;) {
    UniqueFd fd(open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!fd) return opened;
    opened.push_back(std::move(fd));
  }
}

TEST(DescriptorHeadroomTest, IsWhatTheProcessCanStillOpenUnderItsLimit) {
  constexpr int kLimit = 64;
  constexpr int kClosed = 3;
  const std::vector<long long> seen = test::ValuesFromChild([] {
    // Descriptors from whatever started the tests may stand above the
    // limit, where they take no place below it.
    close_range(kLimit, ~0U, 0);
    const test::DescriptorLimit limit(kLimit);
    const long long before = DescriptorHeadroom();
    std::vector<UniqueFd> opened = OpenEveryDescriptor();
    const long long openable = static_cast<long long>(opened.size());
    const long long whenAllAreOpen = DescriptorHeadroom();
    for (int i = 0; i < kClosed; ++i) opened.pop_back();
    return std::vector<long long>{before, openable, whenAllAreOpen, DescriptorHeadroom()};
  });
  ASSERT_EQ(seen.size(), 4u);
  const long long before = seen[0], openable = seen[1], whenAllAreOpen = seen[2],
                  afterClosing = seen[3];
  EXPECT_GT(openable, kClosed);
  EXPECT_EQ(before, openable) << "headroom against descriptors actually opened";
  EXPECT_EQ(whenAllAreOpen, 0);
  EXPECT_EQ(afterClosing, kClosed);
}

// RLIMIT_NPROC counts every thread of the user; a user of its own has no
// other.
TEST(ThreadHeadroomTest, IsWhatAnotherUserCanStillStartUnderItsTaskLimit) {
  if (!test::WhyNoOtherUser().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(test::WhyNoOtherUser());
  constexpr rlim_t kTasks = 24;
  constexpr int kStartedFirst = 5;
  const std::vector<long long> seen = test::ValuesFromChild([] {
    const rlimit tasks{kTasks, kTasks};
    if (setrlimit(RLIMIT_NPROC, &tasks) != 0 || test::BecomeUser(test::UnusedUserId()) != 0) {
      throw std::runtime_error("cannot become another user");
    }
    const long long before = ThreadHeadroom();
    WaitingThreads threads;
    threads.Start(kStartedFirst);
    const long long afterSome = ThreadHeadroom();
    const long long startable = kStartedFirst + threads.Start(2 * kTasks);
    return std::vector<long long>{before, afterSome, startable, ThreadHeadroom()};
  });
  ASSERT_EQ(seen.size(), 4u);
  const long long before = seen[0], afterSome = seen[1], startable = seen[2], whenAllRun = seen[3];
  EXPECT_EQ(startable, static_cast<long long>(kTasks) - 1) << "the child itself is a task";
  EXPECT_EQ(before, startable) << "headroom against threads actually started";
  EXPECT_EQ(afterSome, before - kStartedFirst);
  EXPECT_EQ(whenAllRun, 0);
}

constexpr int kThreads = 8;

// Under a limit of one task, which the process itself takes up: the
// headroom, how many of kThreads threads started, and the headroom with
// them running. For a child.
std::vector<long long> HeadroomUnderATaskLimitOfOne() {
  const rlimit one{1, 1};
  if (setrlimit(RLIMIT_NPROC, &one) != 0) throw std::runtime_error("setrlimit failed");
  const long long headroom = ThreadHeadroom();
  WaitingThreads threads;
  const long long started = threads.Start(kThreads);
  return {headroom, started, ThreadHeadroom()};
}

// The headroom is what the kernel let the process start: all it asked for
// (root must not render on one thread for a low limit), or none.
void ExpectHeadroomAsTheKernelAllowed(const std::vector<long long>& seen) {
  ASSERT_EQ(seen.size(), 3u);
  const long long before = seen[0], started = seen[1], after = seen[2];
  ASSERT_TRUE(started == 0 || started == kThreads) << started << " threads started";
  EXPECT_EQ(std::min<long long>(before, kThreads), started) << "headroom before starting them";
  EXPECT_EQ(std::min<long long>(after, kThreads), started == 0 ? 0 : kThreads)
      << "headroom with them running";
}

// Root, and a process that may administer the system or its resources, is
// not held to RLIMIT_NPROC; any other process is, with its user's threads
// of every process counted.
TEST(ThreadHeadroomTest, IsWhatTheKernelAllowsUnderATaskLimitOfOne) {
  ExpectHeadroomAsTheKernelAllowed(test::ValuesFromChild(HeadroomUnderATaskLimitOfOne));
}

// Root of a user namespace may be any user outside it, as in a container
// of an ordinary user: only root outside, or capabilities held there, free
// it from the limit.
TEST(ThreadHeadroomTest, IsWhatTheKernelAllowsToRootOfAUserNamespaceOfItsOwn) {
  if (!test::WhyNoOtherUser().empty()) ALBUM_SKIP_OR_FAIL_UNDER_CI(test::WhyNoOtherUser());
  const std::vector<long long> seen = test::ValuesFromChild([] {
    const unsigned user = test::UnusedUserId();
    if (test::BecomeUser(user) != 0) throw std::runtime_error("cannot become another user");
    // A process that changed its user may not write its own /proc files
    // until it says it may be dumped again.
    if (prctl(PR_SET_DUMPABLE, 1) != 0) throw std::runtime_error("prctl failed");
    if (unshare(CLONE_NEWUSER) != 0) return std::vector<long long>{errno};
    const std::string root = "0 " + std::to_string(user) + " 1";
    test::WriteFile("/proc/self/setgroups", "deny");
    test::WriteFile("/proc/self/uid_map", root);
    test::WriteFile("/proc/self/gid_map", root);
    return HeadroomUnderATaskLimitOfOne();
  });
  if (seen.size() == 1) {
    ALBUM_SKIP_OR_FAIL_UNDER_CI(
        test::Refused("cannot make a user namespace", static_cast<int>(seen[0])));
  }
  ExpectHeadroomAsTheKernelAllowed(seen);
}

}  // namespace
}  // namespace album

#include "core/platform/run_ledger.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/test_support.h"

namespace album {
namespace {

using std::chrono::milliseconds;

constexpr RunLedger::Settings kSettings{.heartbeat = milliseconds{10},
                                        .patience = milliseconds{200}};

std::unique_ptr<RunLedger> Join(const std::string& file, std::int64_t holding = 0) {
  return RunLedger::JoinFile(file, kSettings, [holding] { return holding; });
}

// What `ledger` reads of the others, saying `claim` of itself.
std::vector<SiblingRun> Others(RunLedger& ledger, RunClaim claim = {}) {
  std::vector<SiblingRun> others;
  EXPECT_TRUE(ledger.Exchange([&](const std::vector<SiblingRun>& runs) {
    others = runs;
    return claim;
  }));
  return others;
}

TEST(RunLedgerTest, EachRunReadsWhatTheOthersSay) {
  const test::TempDir dir;
  const auto first = Join(dir / "ledger", 11);
  const auto second = Join(dir / "ledger", 22);
  ASSERT_TRUE(first && second);
  EXPECT_LT(first->ticket(), second->ticket()) << "tickets in the order the runs joined";
  EXPECT_TRUE(Others(*first, {.claimed = 5, .waiting = 6}).size() == 1);

  const std::vector<SiblingRun> seen = Others(*second);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].ticket, first->ticket());
  EXPECT_EQ(seen[0].holding, 11);
  EXPECT_EQ(seen[0].claim.claimed, 5);
  EXPECT_EQ(seen[0].claim.waiting, 6);
}

TEST(RunLedgerTest, ARunsHeartbeatMovesWhileItLives) {
  const test::TempDir dir;
  const auto beating = Join(dir / "ledger");
  const auto reader = Join(dir / "ledger");
  const std::uint64_t before = Others(*reader).at(0).heartbeat;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::uint64_t after = before;
  while (after == before && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds{5});
    after = Others(*reader).at(0).heartbeat;
  }
  EXPECT_NE(after, before);
}

// A run that ended, however it ended, is no longer read: its slot's lock
// went with its open file.
TEST(RunLedgerTest, ARunThatEndedIsGone) {
  const test::TempDir dir;
  auto ended = Join(dir / "ledger", 7);
  const auto reader = Join(dir / "ledger");
  Others(*ended, {.claimed = 9, .waiting = 0});
  ended.reset();
  EXPECT_TRUE(Others(*reader).empty());

  // A process killed in its slot leaves its words, not its lock.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const auto killed = Join(dir / "ledger", 8);
    Others(*killed, {.claimed = 9, .waiting = 0});
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(Others(*reader).empty());
}

// A process that holds the ledger's lock and is no album run (or a stopped
// one) keeps a run out for the patience only: the run then leaves the
// ledger for good, and waits no more.
TEST(RunLedgerTest, ALockHeldTooLongIsLeftForGood) {
  const test::TempDir dir;
  const auto ledger = Join(dir / "ledger");
  const int holder = open((dir / "ledger").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_len = 1;
  ASSERT_EQ(fcntl(holder, F_OFD_SETLK, &lock), 0);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(ledger->Exchange([](const auto&) { return RunClaim{}; }));
  EXPECT_GE(std::chrono::steady_clock::now() - start, kSettings.patience);
  close(holder);
  const auto again = std::chrono::steady_clock::now();
  EXPECT_FALSE(ledger->Exchange([](const auto&) { return RunClaim{}; }));
  EXPECT_LT(std::chrono::steady_clock::now() - again, kSettings.patience) << "waited again";
}

// No other user can hold the ledger's locks or write in it: a file that is
// not its user's alone is not joined.
TEST(RunLedgerTest, JoinsOnlyAFileThatIsTheUsersAlone) {
  const test::TempDir dir;
  test::WriteFile(dir / "open", "");
  chmod((dir / "open").c_str(), 0644);
  EXPECT_EQ(Join(dir / "open"), nullptr);
  ASSERT_EQ(symlink((dir / "elsewhere").c_str(), (dir / "link").c_str()), 0);
  EXPECT_EQ(Join(dir / "link"), nullptr) << "followed a link";
}

}  // namespace
}  // namespace album

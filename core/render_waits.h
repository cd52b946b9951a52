// Every timing of how photo renders wait for room, each beside its reason.
#pragma once

#include <chrono>

namespace album {

// A render waiting for room reads the limits again this often: other
// processes give memory back, and nothing tells when.
inline constexpr std::chrono::milliseconds kReadRoomAgain{20};

// A run that shares a memory limit with other album runs says this often,
// in the ledger they keep, that it runs and what it holds.
inline constexpr std::chrono::milliseconds kHeartbeat{200};

// A run whose heartbeat stood still this long is stopped (Ctrl-Z, SIGSTOP)
// or hangs: the memory it holds does not come back soon, so no render
// waits for it. Ten beats: a busy machine may delay a few.
inline constexpr std::chrono::milliseconds kStalledAfter{2000};

// A run holds the ledger's lock for microseconds; one that keeps it this
// long is stopped, or is no album run, and the ledger is left for good.
inline constexpr std::chrono::milliseconds kLedgerPatience{1000};

// Memory that processes other than album runs took since the pass began is
// awaited this long in all, over the whole pass: they may give it back, but
// nothing tells when, and a pass must end.
inline constexpr std::chrono::seconds kWaitForOtherProcesses{10};

}  // namespace album

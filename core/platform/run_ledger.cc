#include "core/platform/run_ledger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace album {
namespace {

// The file: a header, then one slot per run. The ledger's lock covers the
// header; each run holds a lock on its own slot while it lives, which the
// kernel lets go when the process ends, however it ends.
constexpr std::int64_t kHeaderBytes = 64;
constexpr std::int64_t kSlotBytes = 64;
constexpr int kSlots = 64;
constexpr std::int64_t kFileBytes = kHeaderBytes + kSlots * kSlotBytes;

// The header's fields.
constexpr std::int64_t kNextTicket = 8;
// A slot's fields, each a 64-bit word. A slot that does not begin with the
// mark holds no run's words.
constexpr std::uint64_t kSlotMark = 0x31544f4c534e5552;  // "RUNSLOT1"
constexpr std::int64_t kMark = 0;
constexpr std::int64_t kTicket = 8;
constexpr std::int64_t kHeartbeat = 16;
constexpr std::int64_t kHolding = 24;
constexpr std::int64_t kBase = 32;
constexpr std::int64_t kClaimed = 40;
constexpr std::int64_t kWaiting = 48;

std::int64_t SlotOffset(int slot) {
  return kHeaderBytes + slot * kSlotBytes;
}

// An open-file-description lock on [start, start + length): it belongs to
// the open file, not to a process id, so it holds across PID namespaces.
struct flock Range(short type, std::int64_t start, std::int64_t length) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = start;
  range.l_len = length;
  return range;
}

bool TryLockRange(int fd, std::int64_t start, std::int64_t length) {
  struct flock range = Range(F_WRLCK, start, length);
  return fcntl(fd, F_OFD_SETLK, &range) == 0;
}

void UnlockRange(int fd, std::int64_t start, std::int64_t length) {
  struct flock range = Range(F_UNLCK, start, length);
  (void)fcntl(fd, F_OFD_SETLK, &range);
}

// Whether another open file holds a lock on the range.
bool RangeHeld(int fd, std::int64_t start, std::int64_t length) {
  struct flock range = Range(F_WRLCK, start, length);
  return fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

std::uint64_t WordAt(const unsigned char* bytes, std::int64_t offset) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes + offset, sizeof word);
  return word;
}

bool ReadAt(int fd, void* into, std::size_t bytes, std::int64_t offset) {
  return pread(fd, into, bytes, offset) == static_cast<ssize_t>(bytes);
}

bool WriteAt(int fd, const void* from, std::size_t bytes, std::int64_t offset) {
  return pwrite(fd, from, bytes, offset) == static_cast<ssize_t>(bytes);
}

// Whether an open file or folder is this user's alone: owned by the
// process's user and closed to everyone else.
bool OwnAndPrivate(int fd, bool folder) {
  struct stat status {};
  return fstat(fd, &status) == 0 && status.st_uid == geteuid() &&
         (status.st_mode & (S_IRWXG | S_IRWXO)) == 0 &&
         (folder ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode));
}

// The folder of this user's ledgers, made where missing; -1 where none can
// be had that is the user's alone (another user made one of that name).
int OpenPrivateFolder() {
  const std::string name = "album-runs-" + std::to_string(geteuid());
  for (const char* parent : {"/dev/shm", "/tmp"}) {
    const std::string folder = std::string(parent) + "/" + name;
    (void)mkdir(folder.c_str(), S_IRWXU);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (OwnAndPrivate(fd, true)) return fd;
    close(fd);
  }
  return -1;
}

int OpenLedgerFile(int folder, const char* name) {
  const int fd = openat(folder, name, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return -1;
  struct stat status {};
  if (!OwnAndPrivate(fd, false) || fstat(fd, &status) != 0 ||
      (status.st_size < kFileBytes && ftruncate(fd, kFileBytes) != 0)) {
    close(fd);
    return -1;
  }
  return fd;
}

// Takes a free slot, whose lock this open file then holds; -1 when every
// slot is another run's.
int TakeSlot(int fd) {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (TryLockRange(fd, SlotOffset(slot), kSlotBytes)) return slot;
  }
  return -1;
}

}  // namespace

// Beats on a thread of its own while it lives.
class RunLedger::Heartbeat {
 public:
  explicit Heartbeat(RunLedger& ledger)
      : thread_([this, &ledger] {
          std::unique_lock lock(mutex_);
          while (!stopping_) {
            lock.unlock();
            ledger.Beat();
            lock.lock();
            stopped_.wait_for(lock, ledger.settings_.heartbeat, [&] { return stopping_; });
          }
        }) {}
  ~Heartbeat() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    stopped_.notify_all();
    thread_.join();
  }
  Heartbeat(const Heartbeat&) = delete;
  Heartbeat& operator=(const Heartbeat&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::thread thread_;
};

std::unique_ptr<RunLedger> RunLedger::InSlotOf(int fd, const Settings& settings,
                                               std::function<std::int64_t()> holding) {
  if (fd < 0) return nullptr;
  const int slot = TakeSlot(fd);
  if (slot < 0) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<RunLedger>(new RunLedger(fd, slot, settings, std::move(holding)));
}

std::unique_ptr<RunLedger> RunLedger::Join(const std::string& groupFolder, const Settings& settings,
                                           std::function<std::int64_t()> holding) {
  struct stat group {};
  if (stat(groupFolder.c_str(), &group) != 0) return nullptr;
  const int folder = OpenPrivateFolder();
  if (folder < 0) return nullptr;
  const std::string name =
      "memory-group-" + std::to_string(group.st_dev) + "-" + std::to_string(group.st_ino);
  const int fd = OpenLedgerFile(folder, name.c_str());
  close(folder);
  return InSlotOf(fd, settings, std::move(holding));
}

std::unique_ptr<RunLedger> RunLedger::JoinFile(const std::string& file, const Settings& settings,
                                               std::function<std::int64_t()> holding) {
  const int fd = OpenLedgerFile(AT_FDCWD, file.c_str());
  return InSlotOf(fd, settings, std::move(holding));
}

RunLedger::RunLedger(int fd, int slot, const Settings& settings,
                     std::function<std::int64_t()> holding)
    : fd_(fd), slot_(slot), settings_(settings), holding_(std::move(holding)) {
  if (Lock()) {
    ReadAt(fd_, &ticket_, sizeof ticket_, kNextTicket);
    const std::uint64_t next = ticket_ + 1;
    WriteAt(fd_, &next, sizeof next, kNextTicket);
    const std::array<std::uint64_t, 7> words{
        kSlotMark, ticket_, 0, static_cast<std::uint64_t>(holding_()), 0, 0, 0};
    WriteAt(fd_, words.data(), sizeof words, SlotOffset(slot_));
    Unlock();
  }
  heartbeat_ = std::make_unique<Heartbeat>(*this);
}

RunLedger::~RunLedger() {
  heartbeat_.reset();
  if (Lock()) {
    const std::uint64_t none = 0;
    WriteAt(fd_, &none, sizeof none, SlotOffset(slot_) + kMark);
    Unlock();
  }
  // Closing lets go of the slot's lock.
  close(fd_);
}

bool RunLedger::Lock() {
  lock_.lock();
  if (abandoned_) {
    lock_.unlock();
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + settings_.patience;
  std::chrono::microseconds pause{50};
  while (!TryLockRange(fd_, 0, kHeaderBytes)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      abandoned_ = true;
      lock_.unlock();
      return false;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds{5000});
  }
  return true;
}

void RunLedger::Unlock() {
  UnlockRange(fd_, 0, kHeaderBytes);
  lock_.unlock();
}

std::vector<SiblingRun> RunLedger::ReadOthers() const {
  std::array<unsigned char, kFileBytes> bytes{};
  std::vector<SiblingRun> others;
  if (!ReadAt(fd_, bytes.data(), bytes.size(), 0)) return others;
  for (int slot = 0; slot < kSlots; ++slot) {
    const unsigned char* words = bytes.data() + SlotOffset(slot);
    // A slot whose run ended, however it ended, is no longer locked.
    if (slot == slot_ || WordAt(words, kMark) != kSlotMark ||
        !RangeHeld(fd_, SlotOffset(slot), kSlotBytes)) {
      continue;
    }
    others.push_back({.ticket = WordAt(words, kTicket),
                      .heartbeat = WordAt(words, kHeartbeat),
                      .holding = static_cast<std::int64_t>(WordAt(words, kHolding)),
                      .claim = {.base = static_cast<std::int64_t>(WordAt(words, kBase)),
                                .claimed = static_cast<std::int64_t>(WordAt(words, kClaimed)),
                                .waiting = static_cast<std::int64_t>(WordAt(words, kWaiting))}});
  }
  return others;
}

void RunLedger::WriteOwn(std::int64_t offsetInSlot, const std::int64_t* values, int count) const {
  WriteAt(fd_, values, sizeof *values * static_cast<std::size_t>(count),
          SlotOffset(slot_) + offsetInSlot);
}

bool RunLedger::Exchange(const std::function<RunClaim(const std::vector<SiblingRun>&)>& decide) {
  // What the process holds goes with its claim: a run that gave memory back
  // before it waits says so as it waits.
  const std::int64_t holding = holding_();
  if (!Lock()) return false;
  const RunClaim claim = decide(ReadOthers());
  const std::int64_t words[] = {holding, claim.base, claim.claimed, claim.waiting};
  WriteOwn(kHolding, words, 4);
  Unlock();
  return true;
}

void RunLedger::Beat() {
  const std::int64_t holding = holding_();
  if (!Lock()) return;
  const std::int64_t words[] = {static_cast<std::int64_t>(++beats_), holding};
  WriteOwn(kHeartbeat, words, 2);
  Unlock();
}

}  // namespace album

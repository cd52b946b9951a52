#include "core/platform/process_limits.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/ascii.h"
#include "core/platform/files.h"
#include "core/platform/folder_listing.h"
#include "core/platform/proc_files.h"

namespace album {
namespace {

// The field of a /proc status file.
std::string_view StatusField(std::string_view status, std::string_view key) {
  return Field(status, key, ':');
}

// The sum of sizes in this process's status file ("VmSize:  1234 kB"), in
// bytes, read at one moment; none when one of them cannot be read.
std::optional<long long> StatusBytes(std::initializer_list<std::string_view> keys) {
  std::string status;
  if (!ReadWholeFile("/proc/self/status", status)) return std::nullopt;
  long long bytes = 0;
  for (const std::string_view key : keys) {
    const auto kibibytes = LeadingNumber(StatusField(status, key));
    if (!kibibytes) return std::nullopt;
    bytes += *kibibytes * 1024;
  }
  return bytes;
}

// What RLIMIT_NPROC needs of a task: whose it is and how many threads it runs.
struct Task {
  long long real_uid = -1;
  long long threads = 0;
  unsigned long long effective_capabilities = 0;
};

std::optional<Task> ReadTask(const std::string& statusPath) {
  std::string status;
  if (!ReadWholeFile(statusPath, status)) return std::nullopt;
  const auto uid = LeadingNumber(StatusField(status, "Uid"));
  const auto threads = LeadingNumber(StatusField(status, "Threads"));
  if (!uid || !threads) return std::nullopt;
  Task task{.real_uid = *uid, .threads = *threads};
  const std::string_view digits = AfterBlanks(StatusField(status, "CapEff"));
  std::from_chars(digits.data(), digits.data() + digits.size(), task.effective_capabilities, 16);
  return task;
}

// Whether this process is in the system's own user namespace, whose number
// the kernel fixes; a kernel without user namespaces has no other.
bool InInitialUserNamespace() {
  constexpr std::string_view kInitial = "user:[4026531837]";
  char link[64];
  const ssize_t length = readlink("/proc/self/ns/user", link, sizeof link);
  return length < 0 || std::string_view(link, static_cast<std::size_t>(length)) == kInitial;
}

// The user that `uid` of this process's user namespace is in the namespace
// above it: /proc/self/uid_map holds "<first inside> <first outside>
// <count>" lines. None when it is not mapped.
std::optional<long long> OuterUserId(long long uid) {
  std::string map;
  if (!ReadWholeFile("/proc/self/uid_map", map)) return std::nullopt;
  for (const std::string_view line : Split(map, '\n')) {
    const std::vector<long long> range = Numbers(line);
    if (range.size() == 3 && uid >= range[0] && uid - range[0] < range[2]) {
      return range[1] + (uid - range[0]);
    }
  }
  return std::nullopt;
}

// The kernel does not hold root, nor a process that may administer the
// system or its resources, to RLIMIT_NPROC: root and capabilities of the
// system's own user namespace. Root of another (a container's) is held
// unless it is root outside, in the namespace above, taken to be the
// system's.
bool IsExemptFromTaskLimit(const Task& self) {
  if (!InInitialUserNamespace()) return OuterUserId(self.real_uid) == 0;
  constexpr int kSysAdmin = 21;
  constexpr int kSysResource = 24;
  return self.real_uid == 0 || ((self.effective_capabilities >> kSysAdmin) & 1) != 0 ||
         ((self.effective_capabilities >> kSysResource) & 1) != 0;
}

bool IsProcessId(const char* name) {
  return IsAsciiDigit(name[0]);
}

// Threads of the user's other processes that this process can see.
long long OtherThreadsOfUser(long long uid) {
  const FolderListing processes = OpenListing("/proc");
  if (!processes) return 0;
  const std::string self = std::to_string(getpid());
  long long threads = 0;
  while (const dirent* entry = readdir(processes.get())) {
    if (!IsProcessId(entry->d_name) || entry->d_name == self) continue;
    const auto task = ReadTask(std::string("/proc/") + entry->d_name + "/status");
    if (task && task->real_uid == uid) threads += task->threads;
  }
  return threads;
}

long long Headroom(long long limit, long long used) {
  return std::clamp<long long>(limit - used, 0, kUnlimitedCount);
}

long long TaskLimitHeadroom() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NPROC, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return kUnlimitedCount;
  }
  const auto self = ReadTask("/proc/self/status");
  if (!self) return kUnlimitedCount;
  if (IsExemptFromTaskLimit(*self)) return kUnlimitedCount;
  static const long long others = OtherThreadsOfUser(self->real_uid);
  return Headroom(static_cast<long long>(limit.rlim_cur), others + self->threads);
}

// The fields of memory.stat that tell how much of the page cache goes
// back to the system on demand: all of it but the pages mapped into some
// process and the shared memory (tmpfs), which only swap could take.
struct PageCacheFields {
  const char* cache;
  const char* mapped;
  const char* shared;
};

// The files of a limit that one control group sets: its bound (which may
// read "max": none), what is used of it, and, for memory, the fields of
// memory.stat that tell the page cache in it.
struct GroupFiles {
  const char* bound;
  const char* used;
  std::optional<PageCacheFields> page_cache = std::nullopt;
};

// A limit's files in a group of the unified hierarchy (cgroup v2), and in
// one of the cgroup v1 hierarchy of `controller`.
struct GroupLimit {
  GroupFiles unified;
  const char* controller;
  GroupFiles controller_hierarchy;
};

constexpr GroupLimit kGroupTasks{
    {"pids.max", "pids.current"}, "pids", {"pids.max", "pids.current"}};
// The page cache (written photos, libraries read once, files of other
// processes) goes back before the kernel kills a process for memory, and
// how much of it stands there depends on when the system last wrote files
// out: a build machine's group is full of it.
constexpr GroupLimit kGroupMemory{
    {"memory.max", "memory.current", PageCacheFields{"file", "file_mapped", "shmem"}},
    "memory",
    {"memory.limit_in_bytes", "memory.usage_in_bytes",
     PageCacheFields{"total_cache", "total_mapped_file", "total_shmem"}}};

// The page cache of a group's memory.stat that goes back on demand.
long long ReclaimablePageCache(const std::string& stat, const PageCacheFields& fields) {
  const auto field = [&](const char* key) {
    return std::max(LeadingNumber(Field(stat, key, ' ')).value_or(0), 0LL);
  };
  return std::max(field(fields.cache) - field(fields.mapped) - field(fields.shared), 0LL);
}

// The headroom one control group's bound leaves, or none without one.
std::optional<long long> GroupHeadroom(const std::string& folder, const GroupFiles& files) {
  std::string maximum;
  std::string current;
  if (!ReadWholeFile(folder + "/" + files.bound, maximum) ||
      !ReadWholeFile(folder + "/" + files.used, current)) {
    return std::nullopt;
  }
  const auto limit = LeadingNumber(maximum);  // "max" reads as none
  auto usage = LeadingNumber(current);
  if (!limit || !usage) return std::nullopt;
  std::string stat;
  if (files.page_cache && ReadWholeFile(folder + "/memory.stat", stat)) {
    *usage -= std::min(*usage, ReclaimablePageCache(stat, *files.page_cache));
  }
  return std::max(*limit - *usage, 0LL);
}

// The group whose limit leaves the least room, and that room; no folder
// when none limits the process.
struct TightestGroup {
  long long headroom = kUnlimitedBytes;
  std::string folder;

  void Consider(long long room, const std::string& at) {
    if (room < headroom) *this = {room, at};
  }
};

// Every folder from `group` up to the root of the hierarchy mounted at
// `mount`, in that order.
std::vector<std::string> FoldersUpToRoot(const std::string& mount, std::string group) {
  std::vector<std::string> folders;
  for (;;) {
    folders.push_back(mount + group);
    if (group.empty() || group == "/") break;
    group = ParentFolder(group);
  }
  return folders;
}

// Every group from `group` up to the root of the hierarchy mounted at
// `mount` limits the process.
void ConsiderHierarchy(const std::string& mount, const std::string& group, const GroupFiles& files,
                       TightestGroup& tightest) {
  for (const std::string& folder : FoldersUpToRoot(mount, group)) {
    if (const auto here = GroupHeadroom(folder, files)) tightest.Consider(*here, folder);
  }
}

// The group of this process, in each of its hierarchies up to the root,
// whose `limit` leaves the least headroom.
TightestGroup FindTightestGroup(const GroupLimit& limit) {
  TightestGroup tightest;
  for (const ControlGroupEntry& group : OwnControlGroups()) {
    if (group.InUnifiedHierarchy()) {
      ConsiderHierarchy("/sys/fs/cgroup", group.path, limit.unified, tightest);
    } else if (group.HasController(limit.controller)) {
      ConsiderHierarchy("/sys/fs/cgroup/" + group.controllers, group.path,
                        limit.controller_hierarchy, tightest);
    }
  }
  return tightest;
}

// The memory bound files of this process's groups, in every hierarchy
// that holds its memory controller.
std::vector<std::string> MemoryBoundFiles() {
  std::vector<std::string> files;
  for (const ControlGroupEntry& group : OwnControlGroups()) {
    std::vector<std::string> folders;
    const char* bound = nullptr;
    if (group.InUnifiedHierarchy()) {
      folders = FoldersUpToRoot("/sys/fs/cgroup", group.path);
      bound = kGroupMemory.unified.bound;
    } else if (group.HasController(kGroupMemory.controller)) {
      folders = FoldersUpToRoot("/sys/fs/cgroup/" + group.controllers, group.path);
      bound = kGroupMemory.controller_hierarchy.bound;
    }
    for (const std::string& folder : folders) files.push_back(folder + "/" + bound);
  }
  return files;
}

long long ControlGroupHeadroom(const GroupLimit& limit) {
  return FindTightestGroup(limit).headroom;
}

long long OpenDescriptors() {
  const FolderListing descriptors = OpenListing("/proc/self/fd");
  if (!descriptors) return -1;
  long long open = -1;  // the listing's own
  while (const dirent* entry = readdir(descriptors.get())) {
    if (IsProcessId(entry->d_name)) ++open;
  }
  return open;
}

}  // namespace

int ThreadHeadroom() {
  return static_cast<int>(std::clamp<long long>(
      std::min(TaskLimitHeadroom(), ControlGroupHeadroom(kGroupTasks)), 0, kUnlimitedCount));
}

int DescriptorHeadroom() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return kUnlimitedCount;
  }
  const long long open = OpenDescriptors();
  // Not even the listing could be opened: none is left.
  if (open < 0) return 0;
  return static_cast<int>(Headroom(static_cast<long long>(limit.rlim_cur), open));
}

std::int64_t AddressSpaceLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kUnlimitedBytes;
  return std::min<std::int64_t>(static_cast<std::int64_t>(limit.rlim_cur), kUnlimitedBytes);
}

bool AddressSpaceLimited() {
  return AddressSpaceLimit() < kUnlimitedBytes;
}

std::int64_t AddressSpaceHeadroom() {
  const std::int64_t limit = AddressSpaceLimit();
  if (limit >= kUnlimitedBytes) return kUnlimitedBytes;
  const std::optional<long long> mapped = StatusBytes({"VmSize"});
  // What is mapped cannot be told: nothing is taken to be left.
  if (!mapped) return 0;
  return std::clamp<long long>(limit - *mapped, 0, kUnlimitedBytes);
}

std::int64_t MemoryGroupHeadroom() {
  return std::clamp<long long>(ControlGroupHeadroom(kGroupMemory), 0, kUnlimitedBytes);
}

std::string TightestMemoryGroupFolder() {
  return FindTightestGroup(kGroupMemory).folder;
}

bool MemoryGroupLimitUnreadable() {
  for (const std::string& bound : MemoryBoundFiles()) {
    // A missing file sets no limit (the root of the unified hierarchy has
    // none); one that is there but closed to this process does.
    if (faccessat(AT_FDCWD, bound.c_str(), R_OK, AT_EACCESS) != 0 && errno != ENOENT) return true;
  }
  return false;
}

std::int64_t AvailableMemoryBytes() {
  std::string meminfo;
  if (!ReadWholeFile("/proc/meminfo", meminfo)) return kUnlimitedBytes;
  const auto kibibytes = LeadingNumber(Field(meminfo, "MemAvailable", ':'));
  return kibibytes ? *kibibytes * kKiB : kUnlimitedBytes;
}

std::int64_t MappedAddressSpace() {
  return StatusBytes({"VmSize"}).value_or(0);
}

std::int64_t OwnMemoryBytes() {
  return StatusBytes({"RssAnon", "VmPTE"}).value_or(0);
}

namespace {

// The attributes of threads started without attributes of their own, held
// while the object lives; valid() false when they cannot be read.
class DefaultThreadAttributes {
 public:
  DefaultThreadAttributes() : valid_(pthread_getattr_default_np(&attributes_) == 0) {}
  ~DefaultThreadAttributes() {
    if (valid_) pthread_attr_destroy(&attributes_);
  }
  DefaultThreadAttributes(const DefaultThreadAttributes&) = delete;
  DefaultThreadAttributes& operator=(const DefaultThreadAttributes&) = delete;

  bool valid() const { return valid_; }
  pthread_attr_t& get() { return attributes_; }

 private:
  pthread_attr_t attributes_{};
  bool valid_;
};

}  // namespace

std::int64_t ThreadStackBytes() {
  DefaultThreadAttributes defaults;
  std::size_t stack = 0;
  std::size_t guard = 0;
  if (defaults.valid()) {
    pthread_attr_getstacksize(&defaults.get(), &stack);
    pthread_attr_getguardsize(&defaults.get(), &guard);
  }
  return static_cast<std::int64_t>(stack + guard);
}

bool CanStartThreads(int threads) {
  return ThreadHeadroom() >= threads && AddressSpaceHeadroom() >= threads * ThreadStackBytes();
}

void FitThreadStacksToAddressSpace() {
  if (!AddressSpaceLimited()) return;
  DefaultThreadAttributes defaults;
  std::size_t stack = 0;
  if (!defaults.valid() || pthread_attr_getstacksize(&defaults.get(), &stack) != 0) return;
  const auto limited = static_cast<std::size_t>(kLimitedThreadStack);
  if (stack > limited && pthread_attr_setstacksize(&defaults.get(), limited) == 0) {
    pthread_setattr_default_np(&defaults.get());
  }
}

}  // namespace album

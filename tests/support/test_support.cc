/*
 * Gives tests what they need around the programs they check: files and folders, child processes
 * under limits, and images to write and read back. Program runs share one path: words become an
 * argv, the child is spawned or forked, and a wait turns its status into an exit code, with -1 for
 * a child that did not start or did not exit normally. A pid of 0 stands for a failed start along
 * that path. The image helpers start libvips themselves before they use it, so tests need no
 * set-up call.
 */
#include "tests/support/test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vips/vips8>

#include "core/platform/processors.h"
#include "tests/support/machine_rights.h"
#include "tests/support/memory_group.h"
#include "tests/support/visible_skip.h"

extern char** environ;

namespace album::test {
namespace fs = std::filesystem;

namespace {

// If the start throws, call_once leaves the flag unset, so the next caller tries again instead of
// going on without libvips.
void StartVips() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (VIPS_INIT("album_tests") != 0) throw std::runtime_error("libvips did not start");
  });
}

// Starts `program` with its standard output and error on the given
// descriptors, in a process group of its own when asked; 0 when it could
// not start.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, int out, int err,
            bool ownGroup = false) {
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  // The pointers lead into `words`, which therefore has to stay unchanged until posix_spawn
  // returns.
  std::vector<char*> argv = Pointers(words);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 lose the close-on-exec flag. Descriptors opened with that flag thus
  // reach the program as its output and error, while the originals close.
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (ownGroup) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered like the child's own pid, which is what lets WaitWithin
    // signal the whole group through -pid.
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  pid_t pid = 0;
  const int started =
      posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return started == 0 ? pid : 0;
}

// Starts `program` with its standard output on /dev/null; 0 when it could
// not start.
pid_t SpawnQuietly(const std::string& program, const std::vector<std::string>& args) {
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (devNull < 0) throw std::runtime_error("cannot open /dev/null");
  const pid_t pid = Spawn(program, args, devNull, STDERR_FILENO);
  // The child already holds its own copy, so the parent's can go whether or not the start
  // succeeded.
  close(devNull);
  return pid;
}

// Real exit codes lie in 0 to 255, so -1 cannot be mistaken for one; it covers a child ended by a
// signal.
int ExitCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The resident size of a running process, in bytes; 0 once it is gone.
long ResidentBytes(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  long pages = 0;
  long resident = 0;
  // The first two fields of statm are the total and the resident size, both in pages; with pages
  // of 4096 bytes, 10 resident pages give 40960.
  if (!(statm >> pages >> resident)) return 0;
  return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace

// Works character by character, so the ampersands it adds are not escaped again: a<b&c becomes
// a&lt;b&amp;c. Apostrophes pass unchanged, so in an attribute the result belongs between double
// quotes.
std::string EscapeXml(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "album-test-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so `pattern` holds the real name afterwards. The folder
  // starts out open to its owner alone.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken rights away from the folder, and without them its entries could not be
  // listed or removed. Errors are dropped because a destructor must not throw.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

std::string Refused(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// A file that cannot be opened gives an empty string, the same as an empty file; a test that must
// tell them apart asks FileExists.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path) {
  return fs::exists(path);
}

LockedFile::LockedFile(const std::string& path, const std::string& content) {
  WriteFile(path, content);
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // An flock lock belongs to this opening of the file, so another opening conflicts with it even
  // within the same process. LOCK_NB makes a lock held elsewhere an error instead of a wait.
  if (fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
  // The destructor does not run when the constructor throws, so the descriptor is closed here.
  if (fd_ >= 0) close(fd_);
  throw std::runtime_error("cannot lock " + path);
}

LockedFile::~LockedFile() {
  // Closing the descriptor also gives up the lock, as long as no duplicate of it is open
  // elsewhere.
  close(fd_);
}

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  std::error_code error;
  // With an error code passed, a folder that cannot be opened yields an empty list instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(path, error)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting lets tests compare the list with a fixed one.
  std::sort(names.begin(), names.end());
  return names;
}

std::string Repeated(std::string_view text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

std::string ReplaceAll(std::string text, std::string_view mark, std::string_view value) {
  for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
    text.replace(at, mark.size(), value);
    // Goes on behind the inserted value, so a value that contains the mark is not replaced again:
    // with mark x and value xx, axb becomes axxb and the loop ends.
    at += value.size();
  }
  return text;
}

// A count of 2 with value v and name n gives " n0='v' n1='v'", with a leading space so that it can
// follow a tag name directly. The value is not escaped, so it must not hold an apostrophe.
std::string NumberedAttributes(int count, std::string_view value, std::string_view name) {
  std::string attributes;
  for (int index = 0; index < count; ++index) {
    attributes.append(" ").append(name).append(std::to_string(index));
    attributes.append("='").append(value).append("'");
  }
  return attributes;
}

// Expects ASCII text, in which @ stands for `extra`. With U+00E9 as `extra`, A@ gives the bytes 41
// 00 E9 00 in little endian and 00 41 00 E9 in big endian. No byte order mark is added.
std::string Utf16(std::string_view text, bool littleEndian, char16_t extra) {
  std::string bytes;
  for (const char ascii : text) {
    const char16_t unit = ascii == '@' ? extra : static_cast<char16_t>(ascii);
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += littleEndian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

// Drops what is not a letter or digit and starts a new word after it, so "no photo-file 2x"
// becomes NoPhotoFile2x. GoogleTest accepts such names for parameterized cases, where spaces and
// hyphens are not allowed.
std::string CaseName(std::string_view description) {
  std::string name;
  bool wordStart = true;
  for (const char c : description) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) == 0) {
      wordStart = true;
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(byte)) : c;
    wordStart = false;
  }
  return name;
}

std::string ProgramPath(const std::string& name) {
  return std::string(ALBUM_BIN_DIR) + "/" + name;
}

namespace {

// Waits for a started child; its exit code, or -1 when it did not start or
// did not exit normally.
int Wait(pid_t pid) {
  // To waitpid, 0 would mean any child of the caller's process group, so a failed start must not
  // reach it.
  if (pid == 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return ExitCode(status);
}

// Waits for a child started in a process group of its own; one still running
// after `limit` is killed with every process of its group, and gives -1.
int WaitWithin(pid_t pid, std::chrono::seconds limit) {
  if (pid == 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      // The negative pid addresses the group, so processes that the child started end too and
      // cannot keep its output files growing. The wait that follows reaps the child.
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return ended == pid ? ExitCode(status) : -1;
}

}  // namespace

// Polls about every 10 ms, so a child can pass a limit briefly before it is noticed. wait4 is used
// because it also returns the usage of this one child, not of all children so far.
RunReport RunWatched(const std::string& program, const std::vector<std::string>& args,
                     const RunLimits& limits) {
  RunReport report;
  const pid_t pid = SpawnQuietly(program, args);
  // A failed start, like a failed wait below, returns the report before an exit code or a peak has
  // been entered.
  if (pid == 0) return report;
  const auto deadline = std::chrono::steady_clock::now() + limits.time;
  int status = 0;
  rusage usage{};
  while (true) {
    const pid_t ended = wait4(pid, &status, WNOHANG, &usage);
    if (ended == pid) break;
    if (ended < 0) return report;
    if (std::chrono::steady_clock::now() > deadline || ResidentBytes(pid) > limits.resident_bytes) {
      report.killed = true;
      // The child shares the caller's process group here, so the signal goes to its pid alone;
      // signalling the group would end the test as well.
      kill(pid, SIGKILL);
      if (wait4(pid, &status, 0, &usage) != pid) return report;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A child may end by itself just before the signal arrives; it still counts as killed and gives
  // -1.
  report.exit_code = report.killed ? -1 : ExitCode(status);
  // Linux reports ru_maxrss in units of 1024 bytes: 2048 becomes 2097152 bytes.
  report.peak_resident_bytes = usage.ru_maxrss * 1024L;
  return report;
}

namespace {

// This process's environment with LeakSanitizer off, and `preload` loaded
// first where one is given.
std::vector<std::string> LimitedChildEnvironment(const std::optional<std::string>& preload) {
  // An inherited LD_PRELOAD is dropped just when `preload` replaces it, so the child never gets
  // two entries; otherwise the inherited one passes through.
  std::vector<std::string> environment = ChildEnvironment(
      [&](std::string_view variable) { return preload && variable.starts_with("LD_PRELOAD="); },
      "detect_leaks=0");
  if (preload) environment.push_back("LD_PRELOAD=" + *preload);
  return environment;
}

// In a forked child: confines it as `limits` say and runs `argv`; exit
// code 126 when a limit, the memory group or the user could not be set, 127
// when the program did not start. Only system calls: the parent may have
// other threads.
[[noreturn]] void ConfineAndExecute(char** argv, char** environment, int devNull,
                                    const ChildLimits& limits, const cpu_set_t& processors) {
  // Makes the child lead its own group, so that AwaitChild can end it together with what it
  // starts.
  setpgid(0, 0);
  if (limits.one_processor && sched_setaffinity(0, sizeof processors, &processors) != 0) {
    _exit(126);
  }
  // Joined through a descriptor of the parent's, before they are closed.
  if (limits.memory_group != nullptr && !limits.memory_group->Join()) _exit(126);
  // Must come before the closing of descriptors, which takes in `devNull` too. Standard error
  // stays as the parent had it, so messages of the program remain visible.
  dup2(devNull, STDOUT_FILENO);
  close_range(3, ~0U, 0);
  // An absent value leaves the inherited limit alone. Soft and hard limit are set together, so a
  // program without special rights cannot raise its own.
  const auto limit = [](int resource, const std::optional<long>& value) {
    if (!value) return true;
    const rlimit bound{static_cast<rlim_t>(*value), static_cast<rlim_t>(*value)};
    return setrlimit(resource, &bound) == 0;
  };
  // Set before the change of user, since raising a hard limit takes rights that the new user may
  // lack.
  if (!limit(RLIMIT_NOFILE, limits.descriptors) || !limit(RLIMIT_NPROC, limits.threads) ||
      !limit(RLIMIT_AS, limits.address_space) || !limit(RLIMIT_FSIZE, limits.file_size)) {
    _exit(126);
  }
  if (limits.user && BecomeUser(*limits.user) != 0) _exit(126);
  // Returns only on failure, so reaching the next line means that the program did not start.
  execve(argv[0], argv, environment);
  _exit(127);
}

// A copy of a program in a fresh folder that every user may enter: the
// build folder may lie in one that only its owner enters (a clone under
// /root), where another user cannot reach the program itself.
class ProgramForEveryUser {
 public:
  explicit ProgramForEveryUser(const std::string& program) : path_(folder_ / "program") {
    // TempDir makes its folder for the owner alone, so it has to be opened up before another user
    // can reach the copy.
    fs::permissions(folder_.path(), kOpenToEveryUser);
    fs::copy_file(program, path_);
    fs::permissions(path_, kOpenToEveryUser);
  }

  const std::string& path() const { return path_; }

 private:
  // Declared before `path_`, whose initializer uses it; members are initialised in the order of
  // declaration. The copy is removed with the folder.
  TempDir folder_;
  std::string path_;
};

// Waits for a child that leads its own process group; kills the group once
// `guard` has passed.
ChildEnd AwaitChild(pid_t pid, std::chrono::seconds guard) {
  const auto deadline = std::chrono::steady_clock::now() + guard;
  ChildEnd end;
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      end.hung = true;
      kill(-pid, SIGKILL);
      // The child may not have reached setpgid yet, in which case no group with its number exists
      // and the first signal finds nothing; this one reaches the child itself.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      // A hung child returns without a signal or exit code being entered, so the SIGKILL sent here
      // is not reported as one from outside.
      return end;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (ended != pid) throw std::runtime_error("waitpid failed");
  // A child ended by a signal has both this and an exit code of -1.
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  end.exit_code = ExitCode(status);
  return end;
}

}  // namespace

// GoogleTest finds this by its name and prints a ChildEnd with it in failure messages. The order
// of the cases matters: an out-of-memory kill is also a signal, so it has to be tested before the
// plain signal.
void PrintTo(const ChildEnd& end, std::ostream* out) {
  if (end.hung) {
    *out << "hung";
  } else if (end.out_of_memory) {
    *out << "killed by the OOM killer (signal " << end.signal << ")";
  } else if (end.signal != 0) {
    *out << "killed by signal " << end.signal << " (" << strsignal(end.signal) << ")";
  } else {
    *out << "exit " << end.exit_code;
  }
}

// Builds the null-terminated array that exec calls take. The pointers stay valid only while
// `words` lives and its strings are not changed or moved.
std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Adds to ASAN_OPTIONS instead of replacing it: an inherited a=1 with detect_leaks=0 becomes
// a=1:detect_leaks=0, and with none inherited the variable holds the new options alone. `dropped`
// is not asked about ASAN_OPTIONS.
std::vector<std::string> ChildEnvironment(const std::function<bool(std::string_view)>& dropped,
                                          std::string_view sanitizerOptions) {
  constexpr std::string_view kSanitizerOptions = "ASAN_OPTIONS=";
  std::vector<std::string> environment;
  std::string options(kSanitizerOptions);
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    if (variable.starts_with(kSanitizerOptions)) {
      options = std::string(variable) + ":";
    } else if (!dropped(variable)) {
      environment.emplace_back(variable);
    }
  }
  // The last value of an option counts.
  environment.push_back(options.append(sanitizerOptions));
  return environment;
}

// Everything that allocates memory is done before the fork: in a child of a process with several
// threads, another thread's lock on the heap could stay held for good. The child then has nothing
// left but to confine itself and execute. The program's copy lives until this returns, after the
// child's end.
ChildEnd RunProgramWithin(const std::string& program, const std::vector<std::string>& args,
                          const ChildLimits& limits) {
  std::optional<ProgramForEveryUser> copy;
  if (limits.user) copy.emplace(program);
  std::vector<std::string> words{copy ? copy->path() : program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv = Pointers(words);
  std::vector<std::string> environment = LimitedChildEnvironment(limits.preload);
  std::vector<char*> envp = Pointers(environment);
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (devNull < 0) throw std::runtime_error("cannot open /dev/null");
  cpu_set_t processors;
  CPU_ZERO(&processors);
  // The processor in use right now is one that this thread may run on, which a fixed number such
  // as 0 need not be.
  const int current = sched_getcpu();
  if (current < 0) throw std::runtime_error("sched_getcpu failed");
  CPU_SET(current, &processors);
  // The group's count may already include kills from earlier runs, so a rise is what tells of a
  // kill during this one.
  const long oomKillsBefore = limits.memory_group ? limits.memory_group->OomKills() : 0;
  const pid_t pid = fork();
  if (pid == 0) ConfineAndExecute(argv.data(), envp.data(), devNull, limits, processors);
  close(devNull);
  if (pid < 0) throw std::runtime_error("fork failed");
  ChildEnd end = AwaitChild(pid, limits.hang_guard);
  // SIGKILL alone may have come from elsewhere, and a risen count alone may concern another
  // process of the group, so both are required.
  end.out_of_memory = limits.memory_group != nullptr && end.signal == SIGKILL &&
                      limits.memory_group->OomKills() > oomKillsBefore;
  return end;
}

unsigned UnusedUserId() {
  // Above the ids that accounts and containers' ranges take.
  constexpr unsigned kUnusedUsers = 0x40000000;
  // The pid keeps test processes running at the same time apart: process 1234 gets 1073743058.
  return kUnusedUsers + static_cast<unsigned>(getpid());
}

namespace {

// A file in memory that collects what a program writes.
class Capture {
 public:
  // Unlike a pipe, a file in memory does not fill up and block the writer, so the parent can wait
  // for the program first and read afterwards.
  Capture() : fd_(memfd_create("album-test-capture", MFD_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error("memfd_create failed");
  }
  ~Capture() { close(fd_); }
  // The destructor closes the descriptor, so a copy would close it twice.
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  int fd() const { return fd_; }

  std::string Text() const {
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
      // The program's writes move the file offset that it shares with this descriptor, leaving it
      // at the end. pread takes its own position, so reading starts at 0 regardless.
      const ssize_t got = pread(fd_, buffer, sizeof buffer, at);
      if (got <= 0) return text;
      text.append(buffer, static_cast<size_t>(got));
      at += got;
    }
  }

 private:
  int fd_;
};

}  // namespace

int RunProgramOnOneProcessor(const std::string& program, const std::vector<std::string>& args) {
  return StartedProgram(program, args, StartedProgram::Processors::kOne).Wait();
}

std::map<std::string, std::string> FolderContents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    // Asked first because is_directory follows links: a link to a folder would otherwise be
    // recorded as a folder. The iterator does not descend into linked folders by default.
    if (entry.is_symlink()) {
      contents[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      contents[name] = "folder";
    } else {
      contents[name] = ReadFile(entry.path().string());
    }
  }
  return contents;
}

// The first loop finds names that are missing from `other` or have other bytes there, the second
// those that `one` lacks, so no name appears twice. With a=1, b=2 against b=3, c=4 the result is
// a, b, c.
std::vector<std::string> DifferingEntries(const std::map<std::string, std::string>& one,
                                          const std::map<std::string, std::string>& other) {
  std::vector<std::string> differing;
  for (const auto& [name, bytes] : one) {
    const auto match = other.find(name);
    if (match == other.end() || match->second != bytes) differing.push_back(name);
  }
  for (const auto& [name, bytes] : other) {
    if (!one.contains(name)) differing.push_back(name);
  }
  std::sort(differing.begin(), differing.end());
  return differing;
}

int RunProgram(const std::string& program, const std::vector<std::string>& args) {
  return Wait(SpawnQuietly(program, args));
}

namespace {

pid_t SpawnQuietlyOn(StartedProgram::Processors processors, const std::string& program,
                     const std::vector<std::string>& args) {
  if (processors == StartedProgram::Processors::kAll) return SpawnQuietly(program, args);
  // The child takes the calling thread's mask with it.
  const OneProcessorScope one;
  return SpawnQuietly(program, args);
}

}  // namespace

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& args,
                               Processors processors)
    : pid_(SpawnQuietlyOn(processors, program, args)) {
  // A program that did not start counts as ended. This also keeps its pid of 0 away from kill,
  // where it would mean the test's own process group.
  if (pid_ == 0) exit_code_ = -1;
}

// Does not wait for a normal end: a program still running is killed, then reaped so that no zombie
// is left.
StartedProgram::~StartedProgram() {
  if (exit_code_) return;
  kill(pid_, SIGKILL);
  Wait();
}

bool StartedProgram::Ended() {
  // Once reaped, the pid may be given to another process, so the stored code answers from then on
  // and the pid is not used again.
  if (exit_code_) return true;
  int status = 0;
  const pid_t ended = waitpid(pid_, &status, WNOHANG);
  if (ended == 0) return false;
  exit_code_ = ended == pid_ ? ExitCode(status) : -1;
  return true;
}

int StartedProgram::Wait() {
  // The qualified name is needed because the member of the same name hides the free function.
  if (!exit_code_) exit_code_ = album::test::Wait(pid_);
  return *exit_code_;
}

ProgramOutput RunProgramCapturingOutput(const std::string& program,
                                        const std::vector<std::string>& args,
                                        std::optional<std::chrono::seconds> limit) {
  const Capture out;
  const Capture err;
  // The own group is asked for just with a limit, because WaitWithin kills by group. Both texts
  // are read after the wait, so they hold what was written up to the program's end.
  const int exitCode = limit ? WaitWithin(Spawn(program, args, out.fd(), err.fd(), true), *limit)
                             : Wait(Spawn(program, args, out.fd(), err.fd()));
  return {exitCode, out.Text(), err.Text()};
}

// The child is reaped before its number is returned, so it names no process, not even a zombie,
// until the system reuses it. _exit keeps the child from running the test's exit handlers or
// flushing its buffers a second time.
int EndedProcessId() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  if (child < 0 || waitpid(child, nullptr, 0) != child) throw std::runtime_error("fork failed");
  return child;
}

std::string LaunchToken() {
  return ALBUM_TEST_TOKEN;
}

std::string FixturePath(const std::string& relative) {
  return std::string(ALBUM_FIXTURE_DIR) + "/" + relative;
}

std::string CorpusPhoto(const std::string& name) {
  const std::string path = std::string(ALBUM_CORPUS_DIR) + "/" + name;
  if (fs::exists(path)) return path;
  // A user's clone may have no corpus beside it, and its tests skip; CI
  // always lays it there, so a missing photo must fail instead.
  if (NothingMaySkip()) {
    ADD_FAILURE() << "no photo " << path << ": CI=true, and CI lays the corpus beside the clone";
  }
  return {};
}

// Values are escaped but style keys are written as they stand, so they must be valid attribute
// names.
std::string TestConfig::ToXml() const {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml += "<collection title=\"" + EscapeXml(title) + "\" desc=\"" + EscapeXml(desc) + "\">\n";
  for (const TestPhoto& photo : photos) {
    xml += "  <photo title=\"" + EscapeXml(photo.title) + "\" path=\"" + EscapeXml(photo.path) +
           "\"/>\n";
  }
  xml += "  <style";
  for (const auto& [key, value] : style) xml += " " + key + "=\"" + EscapeXml(value) + "\"";
  xml += "/>\n</collection>\n";
  return xml;
}

// Colours are decimal numbers with red in the lowest byte, so 255 is pure red; 192 + 192 * 256 +
// 192 * 65536 gives the grey 12632256.
std::map<std::string, std::string> DefaultStyle() {
  return {
      {"preset_version", "1"},
      {"preset_name", "Test"},
      {"preset_desc", "A test style"},
      {"preset_builder", "tests"},
      {"font_name", "Verdana"},
      {"font_color", "255"},  // #ff0000
      {"font_size1", "4"},
      {"font_size2", "3"},
      {"font_size3", "2"},
      {"font_size4", "2"},
      {"font_size5", "1"},
      {"photo_quality", "90"},
      {"photo_width", "640"},
      {"photo_height", "480"},
      {"back_color", "16777215"},  // #ffffff
      {"table_columns", "3"},
      {"table_rows", "2"},
      {"table_width", "150"},
      {"table_height", "130"},
      {"table_spacing", "4"},
      {"table_padding", "2"},
      {"table_back_color", "12632256"},  // #c0c0c0
      {"table_border_size", "1"},
      {"table_border_style", "1"},
      {"table_border_color", "8421504"},      // #808080
      {"table_item_back_color", "15790320"},  // #f0f0f0
      {"thumb_type", "1"},
      {"thumb_style", "1"},
      {"thumb_width", "80"},
      {"thumb_height", "60"},
      {"thumb_border_size", "0"},
      {"thumb_border_color", "0"},
      {"thumb_back_color", "16777215"},
      {"text_limit", "0"},
      {"text_limit_type", "0"},
  };
}

// A key in `changes` that the default lacks is added, not refused, so tests can also write unknown
// attributes.
std::map<std::string, std::string> DefaultStyleWith(
    const std::map<std::string, std::string>& changes) {
  std::map<std::string, std::string> style = DefaultStyle();
  for (const auto& [key, value] : changes) style[key] = value;
  return style;
}

void WriteSolidImage(const std::string& path, int width, int height, int r, int g, int b) {
  StartVips();
  // Starts from zeros in three bands and adds one colour value to each, then casts the result to
  // bytes.
  vips::VImage image =
      vips::VImage::black(width, height, vips::VImage::option()->set("bands", 3))
          .linear(std::vector<double>{1, 1, 1},
                  std::vector<double>{static_cast<double>(r), static_cast<double>(g),
                                      static_cast<double>(b)})
          .cast(VIPS_FORMAT_UCHAR);
  image.write_to_file(path.c_str());
}

// The stripes repeat every 16 pixels along the diagonal with values from 0 to 240, which fit a
// byte without clipping.
void WritePatternImage(const std::string& path, int width, int height) {
  StartVips();
  const vips::VImage xy = vips::VImage::xyz(width, height);
  const vips::VImage x = xy[0];
  const vips::VImage y = xy[1];
  // Gradients across and down, and fine diagonal stripes that any shift or
  // change of scale shows.
  const vips::VImage stripes = ((x + y) % 16) * 16;
  x.linear(255.0 / width, 0)
      .bandjoin(y.linear(255.0 / height, 0))
      .bandjoin(stripes)
      .cast(VIPS_FORMAT_UCHAR)
      .write_to_file(path.c_str());
}

void WriteHalfTransparentPng(const std::string& path, int width, int height, int r, int g, int b) {
  StartVips();
  const vips::VImage colour =
      vips::VImage::black(width, height, vips::VImage::option()->set("bands", 3))
          .linear(std::vector<double>{1, 1, 1},
                  std::vector<double>{static_cast<double>(r), static_cast<double>(g),
                                      static_cast<double>(b)});
  // The left half is opaque and the right half transparent; the division drops the remainder, so
  // of 5 columns the first 2 are opaque.
  const vips::VImage alpha = (vips::VImage::xyz(width, height)[0] < (width / 2)).ifthenelse(255, 0);
  colour.bandjoin(alpha).cast(VIPS_FORMAT_UCHAR).write_to_file(path.c_str());
}

void WriteWithOrientation(const std::string& in, const std::string& out, int orientation) {
  StartVips();
  // libvips may share a loaded image through its cache, so metadata is set on a copy.
  vips::VImage image = vips::VImage::new_from_file(in.c_str()).copy();
  // Only the tag changes; the pixels stay as they lie, so a reader has to apply the turn itself.
  image.set(VIPS_META_ORIENTATION, orientation);
  image.jpegsave(out.c_str(), vips::VImage::option()->set("Q", 100));
}

void WriteAvifCopy(const std::string& in, const std::string& out) {
  StartVips();
  vips::VImage::new_from_file(in.c_str())
      .heifsave(out.c_str(), vips::VImage::option()
                                 ->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_AV1)
                                 ->set("effort", 0));
}

int ReadOrientation(const std::string& path) {
  StartVips();
  const vips::VImage image = vips::VImage::new_from_file(path.c_str());
  // Asking for an absent field would throw, so its presence is checked first. 0 means no tag,
  // apart from the valid values 1 to 8.
  return image.get_typeof(VIPS_META_ORIENTATION) != 0 ? image.get_int(VIPS_META_ORIENTATION) : 0;
}

namespace {

Pixels DecodePixels(const std::string& path, bool upright) {
  StartVips();
  Pixels pixels;
  // libvips computes lazily, so a damaged file may fail as late as write_to_memory. The whole
  // chain therefore sits in the try, and a failure gives empty Pixels.
  try {
    vips::VImage image = vips::VImage::new_from_file(path.c_str());
    // Done before the size is taken below: a 600 by 450 photo with orientation 6 is reported as
    // 450 by 600.
    if (upright) image = image.autorot();
    // Grey images become three bands here, which the extraction of bands below relies on. Alpha is
    // blended away, over black by default, rather than cut off.
    image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    if (image.has_alpha()) image = image.flatten();
    image = image.extract_band(0, vips::VImage::option()->set("n", 3)).cast(VIPS_FORMAT_UCHAR);
    size_t size = 0;
    void* memory = image.write_to_memory(&size);
    const auto* bytes = static_cast<unsigned char*>(memory);
    pixels.rgb.assign(bytes, bytes + size);
    // The buffer comes from GLib's allocator and belongs to the caller, so it is freed with g_free
    // after the copy.
    g_free(memory);
    pixels.width = image.width();
    pixels.height = image.height();
  } catch (const vips::VError&) {
    pixels = {};
  }
  return pixels;
}

}  // namespace

Pixels ReadPixels(const std::string& path) {
  return DecodePixels(path, false);
}

Pixels ReadUprightPixels(const std::string& path) {
  return DecodePixels(path, true);
}

// The tolerance holds for each channel separately and includes its bounds: 200 with tolerance 10
// accepts 190 to 210.
bool PixelNear(const Pixels& image, int x, int y, int r, int g, int b, int tolerance) {
  const int expected[3] = {r, g, b};
  for (int c = 0; c < 3; ++c) {
    if (std::abs(image.at(x, y, c) - expected[c]) > tolerance) return false;
  }
  return true;
}

}  // namespace album::test

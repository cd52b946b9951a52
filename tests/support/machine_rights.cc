#include "tests/support/machine_rights.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "tests/support/child_values.h"
#include "tests/support/test_support.h"

namespace album::test {
namespace {

namespace fs = std::filesystem;

// What a child that tries to become `user` and then does `then` found: 0,
// or an errno.
long long ErrorAsUser(unsigned user, const std::function<long long()>& then) {
  return ValuesFromChild([&] {
           const int error = BecomeUser(user);
           return std::vector<long long>{error != 0 ? error : then()};
         })
      .at(0);
}

// One place on the way to a path: a folder to enter, or the path itself.
struct Step {
  std::string path;
  int mode;
};

// Every folder from the root down to `path`, then `path`: entered when it is
// a folder, read otherwise.
std::vector<Step> StepsTo(const std::string& path) {
  std::vector<Step> steps;
  const fs::path whole = fs::absolute(path);
  fs::path folder = whole.root_path();
  for (const fs::path& part : whole.parent_path().relative_path()) {
    folder /= part;
    steps.push_back({folder.string(), X_OK});
  }
  steps.push_back({whole.string(), fs::is_directory(whole) ? X_OK : R_OK});
  return steps;
}

// The command's closing words: what the tool said on its standard error,
// else its exit code.
std::string Outcome(const ProgramOutput& output) {
  std::string said = output.err;
  while (!said.empty() && said.back() == '\n') said.pop_back();
  return said.empty() ? "exit " + std::to_string(output.exit_code) : said;
}

PidNamespaceStart FindPidNamespaceStart() {
  if (access(kUnshare, X_OK) != 0) return {{}, Refused(std::string(kUnshare), errno)};
  const std::vector<std::vector<std::string>> ways = {
      {kUnshare, "--pid", "--fork"},
      {kUnshare, "--user", "--map-root-user", "--pid", "--fork"},
  };
  std::string refusals;
  for (const std::vector<std::string>& way : ways) {
    std::vector<std::string> args(way.begin() + 1, way.end());
    args.push_back("/bin/true");
    const ProgramOutput tried = RunProgramCapturingOutput(kUnshare, args);
    if (tried.exit_code == 0) return {way, {}};
    std::string command;
    for (const std::string& word : way) command += (command.empty() ? "" : " ") + word;
    refusals += (refusals.empty() ? "" : "; ") + command + ": " + Outcome(tried);
  }
  return {{}, "cannot start a program in a PID namespace of its own (" + refusals + ")"};
}

}  // namespace

int BecomeUser(unsigned user) {
  if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0) return errno;
  return 0;
}

const std::string& WhyNoOtherUser() {
  static const std::string why = [] {
    const unsigned user = UnusedUserId();
    const long long error = ErrorAsUser(user, [] { return 0LL; });
    return error == 0 ? std::string()
                      : Refused("cannot run a child as user " + std::to_string(user),
                                static_cast<int>(error));
  }();
  return why;
}

std::string WhyUserCannotReach(unsigned user, const std::vector<std::string>& paths) {
  std::vector<Step> steps;
  for (const std::string& path : paths) {
    const std::vector<Step> to = StepsTo(path);
    steps.insert(steps.end(), to.begin(), to.end());
  }
  // The first step refused, and why, packed into one number.
  constexpr long long kErrors = 1 << 12;
  const long long found = ErrorAsUser(user, [&] {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (access(steps[i].path.c_str(), steps[i].mode) != 0) {
        return static_cast<long long>(i + 1) * kErrors + errno;
      }
    }
    return 0LL;
  });
  const std::string who = "user " + std::to_string(user);
  if (found == 0) return {};
  if (found < kErrors) return Refused("cannot become " + who, static_cast<int>(found));
  const Step& step = steps[static_cast<std::size_t>(found / kErrors - 1)];
  return Refused(who + " cannot " + (step.mode == X_OK ? "enter " : "read ") + step.path,
                 static_cast<int>(found % kErrors));
}

const std::string& WhyNoDeviceNode() {
  static const std::string why = [] {
    const TempDir dir;
    const std::string node = dir / "node";
    // The numbers of /dev/null.
    if (mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) return std::string();
    return Refused("cannot make a device node", errno);
  }();
  return why;
}

const PidNamespaceStart& OwnPidNamespaceStart() {
  static const PidNamespaceStart start = FindPidNamespaceStart();
  return start;
}

}  // namespace album::test

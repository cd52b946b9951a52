#include "core/platform/written_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>

#include "core/platform/ascii.h"
#include "core/platform/files.h"

namespace album {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

bool NameMatches(WrittenFiles::Names names, std::string_view name) {
  switch (names) {
    case WrittenFiles::Names::kNumbered:
      return !name.empty() && IsAsciiDigit(name.front());
    case WrittenFiles::Names::kIndexPages: {
      // Some file systems fold letter case.
      constexpr std::string_view kIndex = "index";
      if (name.size() < kIndex.size()) return false;
      for (std::size_t i = 0; i < kIndex.size(); ++i) {
        if (ToAsciiLower(name[i]) != kIndex[i]) return false;
      }
      return true;
    }
  }
  return true;
}

// The steps of `path` between its slashes, in order.
std::deque<std::string> Steps(std::string_view path) {
  std::deque<std::string> steps;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    if (!step.empty() && step != ".") steps.emplace_back(step);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return steps;
}

// The folder above a resolved folder; "/" stays.
std::string Above(const std::string& folder) {
  const std::size_t slash = folder.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

std::string Below(const std::string& folder, const std::string& name) {
  return JoinPath(folder == "/" ? std::string_view() : std::string_view(folder), name);
}

bool CurrentFolder(std::string& folder) {
  const std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
  if (!cwd) return false;
  folder = cwd.get();
  return true;
}

bool ReadLink(const std::string& path, std::string& target) {
  std::string buffer(PATH_MAX, '\0');
  const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
  if (length < 0 || static_cast<std::size_t>(length) >= buffer.size()) return false;
  target.assign(buffer.data(), static_cast<std::size_t>(length));
  return true;
}

}  // namespace

void WrittenFiles::Add(const FileAt& folder, Names names) {
  struct stat status {};
  if (fstatat(folder.folder(), folder.c_name(), &status, 0) != 0 || !S_ISDIR(status.st_mode)) {
    return;
  }
  folders_.push_back({IdentityOf(status), names});
}

bool WrittenFiles::Holds(const std::string& folder, const std::string& name) const {
  const std::optional<FileIdentity> seen = IdentityOf(folder);
  if (!seen) return true;
  for (const Folder& written : folders_) {
    if (written.identity == *seen && NameMatches(written.names, name)) return true;
  }
  return false;
}

bool WrittenFiles::MayRead(const FileAt& path) const {
  if (folders_.empty()) return false;
  if (path.folder() != AT_FDCWD) return true;
  // Walked step by step as the kernel walks it, `folder` always free of
  // links, so that every name on the way is seen where it really lies.
  std::string folder = "/";
  if (!path.name().starts_with('/') && !CurrentFolder(folder)) return true;
  std::deque<std::string> steps = Steps(path.name());
  int links = 0;
  while (!steps.empty()) {
    const std::string name = std::move(steps.front());
    steps.pop_front();
    if (name == "..") {
      folder = Above(folder);
      continue;
    }
    if (Holds(folder, name)) return true;
    const std::string next = Below(folder, name);
    struct stat status {};
    if (lstat(next.c_str(), &status) != 0) {
      // Nothing there, and nothing of ours will come: nothing read. A link
      // that leads nowhere is taken as a hazard all the same.
      return errno != ENOENT || links > 0;
    }
    if (!S_ISLNK(status.st_mode)) {
      folder = next;
      continue;
    }
    std::string target;
    if (++links > kMaxLinks || !ReadLink(next, target)) return true;
    if (target.starts_with('/')) folder.assign(1, '/');
    std::deque<std::string> targetSteps = Steps(target);
    steps.insert(steps.begin(), targetSteps.begin(), targetSteps.end());
  }
  return false;
}

}  // namespace album

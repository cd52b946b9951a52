// What this machine lets a test do beyond what an ordinary user may: run a
// child as another user, make a device node, start a program in a PID
// namespace of its own. Each probe asks by trying the thing itself, never by
// who this process is: root in a container may lack a right, and a chroot
// refuses what a machine gives. An answer that cannot change is found once
// per process. Each says why not, for ALBUM_SKIP_OR_FAIL_UNDER_CI.
#pragma once

#include <string>
#include <vector>

namespace album::test {

// The tool that starts a program in namespaces of its own.
inline constexpr char kUnshare[] = "/usr/bin/unshare";

// Makes the calling process `user`, with that group id and no supplementary
// groups, for good: 0, or the errno of the call refused. Only system calls,
// for a forked child.
int BecomeUser(unsigned user);

// Empty when a child of this process may become UnusedUserId(), with its
// group and no supplementary groups; otherwise why not.
const std::string& WhyNoOtherUser();

// Empty when `user` may enter every folder on the way to each of `paths`
// and then the path itself (enter a folder, read a file); otherwise the
// first place it cannot reach, and why.
std::string WhyUserCannotReach(unsigned user, const std::vector<std::string>& paths);

// Empty when this process may make a device node; otherwise why not.
const std::string& WhyNoDeviceNode();

// How a program starts in a PID namespace of its own here: the command that
// comes before the program's own words (unshare with its options), or why
// it cannot. Plain `unshare --pid --fork` where that is allowed; else the
// same in a user namespace of its own whose root is this process's user,
// which a process without the right to administer the system may make.
// Neither mounts a /proc of the new namespace, which a chroot refuses.
struct PidNamespaceStart {
  std::vector<std::string> command;
  std::string unavailable;
};
const PidNamespaceStart& OwnPidNamespaceStart();

}  // namespace album::test

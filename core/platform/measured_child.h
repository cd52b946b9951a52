// Work measured in a child process of its own: the address space and the
// memory it took past where it began, in a process held to an address-space
// limit far above what it takes, so that the allocator and the thread
// stacks are set up as under any limit. For the tests and benchmarks of the
// footprints; the programs never use it.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/platform/render_footprint.h"

namespace album {

// Marks where measured work begins in this process and tells the most it
// took since.
class PeakWatch {
 public:
  // Pages in what the process maps of files (its libraries' code and
  // data), so that what the work takes counts only memory of its own, then
  // resets the process's peaks: the work begins here.
  PeakWatch();

  // The most address space and resident memory the process held past the
  // mark, so far.
  Footprint Taken() const;

 private:
  Footprint start_;
};

// Runs `work` in a forked child held to an address-space limit and returns
// the numbers it returned; none when the child did not hand them back (it
// threw, crashed or could not start). Throws std::logic_error when another
// thread runs in this process (the image library's, once it has drawn
// anything here): the child would wait for it for ever.
std::optional<std::vector<long long>> ValuesFromLimitedChild(
    const std::function<std::vector<long long>()>& work);

}  // namespace album

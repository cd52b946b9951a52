// Work that changes the process for good (its user, its limits) done in a
// forked child, which hands back what it found.
#pragma once

#include <functional>
#include <vector>

namespace album::test {

// Runs `compute` in a forked child and returns the numbers it returned.
// Throws std::runtime_error when the child does not hand them back (it
// threw, crashed or could not be started). The child has one thread: keep
// `compute` to plain system calls and the code under test.
std::vector<long long> ValuesFromChild(const std::function<std::vector<long long>()>& compute);

// Holds the process to `most` open descriptors while it lives (meant for a
// child); throws std::runtime_error when the limit cannot be set.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(long long most);
  ~DescriptorLimit();
  DescriptorLimit(const DescriptorLimit&) = delete;
  DescriptorLimit& operator=(const DescriptorLimit&) = delete;

 private:
  long long before_;
};

}  // namespace album::test

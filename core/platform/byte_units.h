// Sizes in bytes, for every unit that counts memory, address space or files.
#pragma once

#include <cstdint>

namespace album {

inline constexpr std::int64_t kKiB = std::int64_t{1} << 10;
inline constexpr std::int64_t kMiB = std::int64_t{1} << 20;

}  // namespace album

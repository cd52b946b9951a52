// What became of a file that a run went to write, and which failures are
// the system's: the exit code reports an album that was not written whole.
#pragma once

#include <cerrno>

namespace album {

enum class WriteStatus {
  kWritten,
  // Left out by the album's own rules: an unreadable or missing source, an
  // image or page too large to make. The album is still whole.
  kLeftOut,
  // The system refused it: no space, a file or folder in the way, no
  // permission.
  kRefused,
  // No thread, descriptor or memory could be had; the same work may succeed
  // once nothing else runs beside it.
  kShortOfResources,
};

// Whether the album lacks a file it should hold because of this status.
constexpr bool IsFailure(WriteStatus status) {
  return status == WriteStatus::kRefused || status == WriteStatus::kShortOfResources;
}

// What became of a group of files, from what became of two parts of it: a
// failure outweighs a file left out, which outweighs one written; of two
// failures, the first counts.
constexpr WriteStatus WorseOf(WriteStatus first, WriteStatus second) {
  if (IsFailure(first)) return first;
  if (IsFailure(second) || second == WriteStatus::kLeftOut) return second;
  return first;
}

// The status of a system call that failed with `error`, an errno value.
constexpr WriteStatus StatusOfSystemError(int error) {
  switch (error) {
    case EMFILE:
    case ENFILE:
    case ENOMEM:
    case EAGAIN:
      return WriteStatus::kShortOfResources;
    default:
      return WriteStatus::kRefused;
  }
}

}  // namespace album

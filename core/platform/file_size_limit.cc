/*
 * Sets the SIGXFSZ disposition, which all the process's threads share.
 */
#include "core/platform/file_size_limit.h"

#include <csignal>

namespace album {

void RefuseWritesPastFileSizeLimit() {
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace album

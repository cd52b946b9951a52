// Writes past the file size limit (RLIMIT_FSIZE, `ulimit -f`) as refusals.
#pragma once

namespace album {

// From now on a write that would pass the file size limit fails with EFBIG,
// as a full disk fails with ENOSPC, instead of the kernel's SIGXFSZ killing
// the process with its temporary files left behind and its configuration
// kept.
void RefuseWritesPastFileSizeLimit();

}  // namespace album

/*
 * Weighs an operation's needs against what the process has left, before it starts and after it
 * fails.
 */
#include "core/platform/imaging_guard.h"

#include "core/platform/process_limits.h"

namespace album {

void CheckRoomFor(const OperationNeeds& needs) {
  // A need of zero skips the check, so the headroom is not read.
  if (needs.address_space > 0 && AddressSpaceHeadroom() < needs.address_space) {
    throw ImagingError("no address space left for the image library",
                       WriteStatus::kShortOfResources);
  }
}

WriteStatus StatusOfFailure(const OperationNeeds& needs) {
  const bool short_of_resources =
      !CanStartThreads(needs.threads) || DescriptorHeadroom() < needs.descriptors;
  return short_of_resources ? WriteStatus::kShortOfResources : WriteStatus::kLeftOut;
}

}  // namespace album

// Making the photos the tests share (test_photos.h), as the build does once
// per build folder.
#pragma once

#include <string>

namespace album::test {

// Makes every photo of the set into `folder`, anew, and last the file that
// says the set is whole; throws on any failure.
void MakeTestPhotoSet(const std::string& folder);

// The file in the folder that says the set is whole: written last.
inline constexpr char kTestPhotoSetMade[] = "made";

}  // namespace album::test

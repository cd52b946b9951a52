// An allocator a user preloads in the C library's place (LD_PRELOAD) runs
// every program unchanged: the programs replace none of the C library's
// allocation functions, so no block one allocator hands out reaches the
// other, and the album comes out byte for byte as with the C library's.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/album_run.h"
#include "tests/support/test_photos.h"
#include "tests/support/test_support.h"
#include "tests/support/visible_skip.h"

namespace album::test {
namespace {

namespace fs = std::filesystem;

// The sanitizers bring an allocator of their own, which must come first.
#ifndef __SANITIZE_ADDRESS__

// Where `soname` is installed: beside the C library, as Debian puts the
// allocators' packages; empty when it is not there.
std::string InstalledLibrary(const std::string& soname) {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&std::free), &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  const fs::path cLibraryFolder = fs::path(info.dli_fname).parent_path();
  for (const fs::path& folder : {cLibraryFolder, "/usr" / cLibraryFolder.relative_path()}) {
    if (fs::exists(folder / soname)) return (folder / soname).string();
  }
  return {};
}

// An allocator by the name of its library.
struct Allocator {
  const char* name;
  const char* soname;
};

void PrintTo(const Allocator& allocator, std::ostream* out) {
  *out << allocator.name;
}

class PreloadedAllocatorTest : public testing::TestWithParam<Allocator> {};

TEST_P(PreloadedAllocatorTest, EveryProgramWritesTheSameAlbumAsWithTheCLibrarys) {
  const std::string library = InstalledLibrary(GetParam().soname);
  if (library.empty()) {
    ALBUM_SKIP_OR_FAIL_UNDER_CI(std::string(GetParam().soname) + " is not installed");
  }
  const TempDir sources;
  // The HEIF decoders' allocations besides the libraries': tiles decoded
  // on threads of their own, a plain HEIC and an AVIF.
  std::vector<TestPhoto> collection = WriteGeneratedPhotos(sources.path(), 640, 480, 1);
  for (const TestPhoto& photo :
       TestPhotos({photos::kTiledHeic, photos::kSmallHeic, photos::kSmallAvif})) {
    collection.push_back(photo);
  }
  const TestConfig config{"Allocators", "Preloaded", collection,
                          DefaultStyleWith({{"thumb_style", "9"}})};
  ChildLimits preloaded;
  preloaded.preload = library;

  for (const std::string& program : AlbumPrograms()) {
    SCOPED_TRACE(program);
    const AlbumRun plain(program);
    const AlbumRun withPreload(program);
    for (const AlbumRun* run : {&plain, &withPreload}) {
      fs::copy(sources.path(), run->ImagesFolder(), fs::copy_options::recursive);
    }
    ASSERT_EQ(testing::PrintToString(plain.RunWithin(config, {})), "exit 0");
    EXPECT_EQ(testing::PrintToString(withPreload.RunWithin(config, preloaded)), "exit 0");
    ExpectSameFolders(plain.AlbumPath(""), withPreload.AlbumPath(""));
  }
}

// Debian's jemalloc and tcmalloc.
INSTANTIATE_TEST_SUITE_P(Allocators, PreloadedAllocatorTest,
                         testing::Values(Allocator{"jemalloc", "libjemalloc.so.2"},
                                         Allocator{"tcmalloc", "libtcmalloc_minimal.so.4"}),
                         ByCaseName);

#endif  // __SANITIZE_ADDRESS__

}  // namespace
}  // namespace album::test

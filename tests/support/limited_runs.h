// The same album written twice under the same limits, on one processor and
// on all, and what the tests of a run under limits expect of the two: the
// harness of the tests of the photo pass within the threads, descriptors,
// address space, memory and file sizes a process is given.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "tests/support/album_run.h"
#include "tests/support/test_support.h"

namespace album::test {

// A collection of `photos` in a style with thumbnails and framed images:
// every render writes two files.
TestConfig FramedCollection(std::vector<TestPhoto> photos);

// The same album written twice under the same limits, on one processor and
// on all, each from its own copy of the sources, in folders any user may
// work in.
class LimitedRuns {
 public:
  LimitedRuns(const std::string& program, const std::string& sources, TestConfig config);

  // Why `user` cannot work in the runs' folders; empty when it can. The
  // program's copy for that user lies beside them (RunProgramWithin).
  std::string WhyUserCannotWorkHere(unsigned user) const;

  void Run(ChildLimits limits);

  const AlbumRun& one() const { return one_; }
  const AlbumRun& all() const { return all_; }

  void ExpectOneProcessorEndsWith(int exitCode) const;

  // Where one processor gets through, every processor ends as it does;
  // where it writes the album, whole, every processor writes the same album.
  void ExpectAllAsOne() const;

  // Both runs exit, neither killed nor hung, with the same exit code, and
  // write the same files, whole album or not.
  void ExpectSameEndAndFiles() const;

  // A run that ends with exit code 0 wrote `whole` (the album a run without
  // limits writes), however many of its photos are unreadable.
  void ExpectExitCodeZeroOnlyForTheWholeAlbum(const AlbumRun& whole) const;

  // Neither run left its configuration or a temporary file behind.
  void ExpectNothingLeftBehind() const;

  // Every image either run wrote is that of `whole`, byte for byte: a
  // photo is made whole or not at all, never cut short.
  void ExpectEveryImageAsIn(const AlbumRun& whole) const;

 private:
  // Exit code 0 says so: every photo has its main image and thumbnail.
  void ExpectWholeAlbum(const AlbumRun& run) const;

  AlbumRun one_;
  AlbumRun all_;
  TestConfig config_;
  ChildEnd oneEnd_;
  ChildEnd allEnd_;
};

// The names of the temporary files under `folder`, at any depth.
std::vector<std::string> TemporaryFilesUnder(const std::string& folder);

// A limit, and how a run ends under it, on one processor as on all: exit
// code 0 where the album fits, 4 where it cannot be written.
struct LimitCase {
  const char* name;
  long limit;
  int exit_code;
};

void PrintTo(const LimitCase& c, std::ostream* out);

}  // namespace album::test

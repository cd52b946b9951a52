/*
 * Decodes one file in two fresh runs of the current program, each with new memory filled with a
 * different byte, and compares what they print. LeavesPixelsUnwritten is the parent's side: it
 * prepares each environment, spawns the program with kPixelHashOption and reads the child's
 * standard output through a pipe. PrintPixelHash is the child's side, and its exit code tells the
 * parent whether the decode worked.
 */
#include "tests/support/unwritten_pixels.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <vector>
#include <vips/vips8>

extern char** environ;

namespace album::test {
namespace {

// This process's environment, with every new allocation filled with `fill`:
// by glibc (its threshold for fresh, zeroed mappings at its most), or by
// AddressSanitizer in its place.
std::vector<std::string> FilledEnvironment(int fill) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable(*entry);
    // Settings inherited under these two names are dropped, so that the ones appended below stand
    // alone.
    if (!variable.starts_with("GLIBC_TUNABLES=") && !variable.starts_with("ASAN_OPTIONS=")) {
      environment.push_back(variable);
    }
  }
  const std::string byte = std::to_string(fill);
  environment.push_back("GLIBC_TUNABLES=glibc.malloc.perturb=" + byte +
                        ":glibc.malloc.mmap_threshold=33554432");
  environment.push_back("ASAN_OPTIONS=detect_leaks=0:malloc_fill_byte=" + byte +
                        ":max_malloc_fill_size=1073741824");
  return environment;
}

// What this program prints for kPixelHashOption under `environment`.
std::string PixelHashIn(const std::string& file, std::vector<std::string> environment) {
  std::vector<char*> envp;
  // These pointers lead into the strings of `environment`, which must not change before the spawn.
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string program = "/proc/self/exe";
  std::string option = kPixelHashOption;
  std::string path = file;
  char* argv[] = {program.data(), option.data(), path.data(), nullptr};

  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds a write end open, the read loop below would never see the end of the
  // output.
  close(pipe_ends[1]);
  std::string hash;
  char buffer[256];
  for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
    hash.append(buffer, got);
  close(pipe_ends[0]);
  int status = 0;
  // A failed spawn is tested first, so that waitpid is not called with a pid of 0, which would
  // wait for any child of the process group.
  if (started != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    throw std::runtime_error("libvips does not decode " + file);
  }
  return hash;
}

}  // namespace

bool LeavesPixelsUnwritten(const std::string& file) {
  // The fills are passed on as the decimals 17 and 170. A byte the decoder writes is the same in
  // both runs; one it leaves alone is not.
  return PixelHashIn(file, FilledEnvironment(0x11)) != PixelHashIn(file, FilledEnvironment(0xaa));
}

int PrintPixelHash(const std::string& file) {
  if (VIPS_INIT("make_test_photos") != 0) return 1;
  try {
    // libvips decodes on demand: copy_memory makes it produce every pixel here, in one block that
    // can be hashed, and a damaged file throws inside this try.
    const vips::VImage picture = vips::VImage::new_from_file(file.c_str()).copy_memory();
    const auto* pixels = static_cast<const unsigned char*>(picture.data());
    const std::size_t size = VIPS_IMAGE_SIZEOF_IMAGE(picture.get_image());
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ pixels[i]) * 1099511628211ULL;
    std::printf("%dx%d %016llx\n", picture.width(), picture.height(),
                static_cast<unsigned long long>(hash));
  } catch (const vips::VError&) {
    return 1;
  }
  return 0;
}

}  // namespace album::test

// A scratch folder for what the benchmarks write, made once per process and
// removed at exit.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace album::bench {

inline const std::filesystem::path& ScratchFolder() {
  static const struct Folder {
    std::filesystem::path path;
    Folder() {
      std::string pattern =
          (std::filesystem::temp_directory_path() / "album-bench-XXXXXX").string();
      if (mkdtemp(pattern.data()) == nullptr) std::abort();
      path = pattern;
    }
    ~Folder() { std::filesystem::remove_all(path); }
  } folder;
  return folder.path;
}

}  // namespace album::bench

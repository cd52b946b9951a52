// One photo of the collection, as loaded and as rendered.
#pragma once

#include <string>
#include <utility>

#include "core/platform/file_at.h"

namespace album {

struct PhotoRecord {
  FileAt path;  // the file the renderer opens, stored unescaped
  std::string title;
  int image_width = 0;  // sizes as rendered; 0 until a render records them
  int image_height = 0;
  int thumb_width = 0;
  int thumb_height = 0;

  void SetPath(FileAt newPath) { path = std::move(newPath); }
};

}  // namespace album

// One photo of the collection, as loaded and as rendered.
#pragma once

#include <string>
#include <utility>

namespace album {

struct PhotoRecord {
  std::string path;  // the file the renderer opens, stored unescaped
  std::string title;
  int image_width = 0;  // sizes as rendered; 0 until a render records them
  int image_height = 0;
  int thumb_width = 0;
  int thumb_height = 0;

  void SetPath(std::string newPath) { path = std::move(newPath); }
};

}  // namespace album

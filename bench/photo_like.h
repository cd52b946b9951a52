// Pictures that cost their decoders what camera photos do, made once per
// build for the benchmarks, which need no photos of the user's.
#pragma once

#include <functional>
#include <string>
#include <vips/vips8>

namespace album::bench {

// A width x height picture of fine detail and noise, as a photo has.
vips::VImage PhotoLike(int width, int height);

// `name` in the build's folder of benchmark photos, made by `make` (given
// the path to write) when it is not there yet.
std::string BenchPhoto(const std::string& name,
                       const std::function<void(const std::string&)>& make);

// A JPEG at quality 90 of `image`, progressive or not, and tagged as turned
// a quarter (EXIF orientation 6) or not.
void SavePhotoJpeg(vips::VImage image, const std::string& path, bool progressive, bool turned);

}  // namespace album::bench

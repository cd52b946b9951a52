// A photo's render measured against its footprint, the bound the photo pass
// admits it by: the main image and the thumbnail rendered as the pass
// renders them, in a fresh child of their own, from where the library was
// up to the render's end. For the tests and benchmarks of the footprints;
// the programs never use it.
#pragma once

#include <string>

#include "core/photo_renderer.h"
#include "core/platform/render_footprint.h"
#include "core/style_settings.h"

namespace album {

struct MeasuredRender {
  Footprint taken;  // the most the render took past where it began
  Footprint bound;  // its footprint
  PhotoOutcome outcome;
};

// Renders `photo` with `style` into `folder`, its thumbnail from `source`,
// in a fresh child held to an address-space limit far above what it takes.
// An unreadable photo's bound is 0. Throws std::runtime_error when the
// child does not hand its figures back.
MeasuredRender MeasureRender(const std::string& photo, const StyleSettings& style,
                             ThumbnailSource source, const std::string& folder);

}  // namespace album

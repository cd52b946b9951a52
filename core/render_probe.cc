/*
 * Renders one photo in a limited child process and brings the result back as a flat list of
 * numbers, which the caller's side turns into a MeasuredRender. The footprint is worked out first,
 * then the peak is watched across the render alone.
 */
#include "core/render_probe.h"

#include <optional>
#include <stdexcept>
#include <vector>

#include "core/photo_record.h"
#include "core/platform/imaging.h"
#include "core/platform/imaging_library.h"
#include "core/platform/measured_child.h"

namespace album {

MeasuredRender MeasureRender(const std::string& photo, const StyleSettings& style,
                             ThumbnailSource source, const std::string& folder) {
  const std::optional<std::vector<long long>> values = ValuesFromLimitedChild([&] {
    StartImagingLibrary();
    // Built before the watch starts, as is the record, so what they hold belongs to the starting
    // point and not to the render.
    const PhotoRenderer renderer(style);
    PhotoRecord record;
    record.SetPath(photo);
    // An unreadable photo has no footprint; its render leaves it out.
    Footprint bound;
    try {
      bound = renderer.FootprintOf(record, true);
    } catch (const ImagingError&) {
    }
    // Nothing of the render has run yet: its threads, its decoder's first
    // use and its buffers all count.
    const PeakWatch watch;
    const PhotoOutcome outcome = renderer.RenderMainAndThumbnail(record, folder + "/main.jpg",
                                                                 folder + "/thumb.jpg", source);
    const Footprint taken = watch.Taken();
    // The order is a contract with the indexes read below: two taken, two bound, two outcomes. A
    // value added here also changes the expected size of 6.
    return std::vector<long long>{taken.address_space,
                                  taken.memory,
                                  bound.address_space,
                                  bound.memory,
                                  static_cast<long long>(outcome.main_image),
                                  static_cast<long long>(outcome.thumbnail)};
  });
  // Checked before any index is used; a missing or wrongly sized list throws.
  if (!values || values->size() != 6) {
    throw std::runtime_error("the render of " + photo + " was not measured");
  }
  const std::vector<long long>& v = *values;
  return {.taken = {v[0], v[1]},
          .bound = {v[2], v[3]},
          .outcome = {.main_image = static_cast<WriteStatus>(v[4]),
                      .thumbnail = static_cast<WriteStatus>(v[5])}};
}

}  // namespace album

// Pieces both pages of the button album share: relative links and the
// blocks of the header markers.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/page_writer.h"
#include "core/shared_strings.h"

namespace album::buttons {

// The parts joined by the link separator: Link({"..", "images", "4.jpg"}).
std::string Link(std::initializer_list<std::string_view> parts);

// The block of a header marker (collection title or description, photo
// title): its line when the text it shows is not empty, else nothing.
// Other markers write nothing here.
void WriteHeaderMarker(PageWriter& page, Marker marker);

}  // namespace album::buttons

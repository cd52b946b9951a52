// Text helpers of the page templates. (StyleSettings::FormatTemplateValues and
// StyleSettings::ExpandPlaceholders live in template_engine.cc as well.)
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/album_builder.h"

namespace album {

// Replaces "%" by "%%", "&" by "&amp;", "<" by "&lt;", ">" by "&gt;" and the
// double quote by "&quot;", in that order.
std::string HtmlEscape(std::string_view text);

// Kind 1 (`isIndex` true): "index.htm", then "index-N.htm"; kind 0: "N.htm".
// Empty for an index outside 0 ... count - 1.
std::string PageFileName(bool isIndex, int index, int count);

// The parts of a relative link joined by "/": JoinLink({"..", "images", "4.jpg"}).
std::string JoinLink(std::initializer_list<std::string_view> parts);

// Sets PhotoIndex (1-based) and PhotoFileIndex (0-based) for photo `index`.
void SetPhotoIndexValues(TemplateValues& values, long long index);

// How a caption's photo title is shortened when it is longer than `limit`
// bytes (and `limit` > 0). Other values of text_limit_type leave it as it is.
enum TextLimitType { Truncate = 0, Wrap = 1 };

// Shortens a caption title by the style's text limit. Cuts and "<br>" marks
// never land inside a multi-byte UTF-8 character.
std::string ApplyTextLimit(std::string_view title, int limit, int limitType);

}  // namespace album

// The template engine: the style formatted into the template values,
// placeholders expanded from them, and the text helpers of the page
// templates.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/style_settings.h"

namespace album {

// Formats the style fields of `settings` and `photoCount` into
// `settings.values`; the five page values (PhotoIndex, PhotoFileIndex,
// PhotoPath, PhotoPage, PhotoTitle) are left alone. StyleSettings's member
// of the same name calls this.
void FormatTemplateValues(StyleSettings& settings, int photoCount);

// Replaces the placeholders of `line` in their fixed order, from the values
// and texts of `settings`. Throws PageOverflow (core/page_bound.h) as soon
// as the line would pass twice the page bound, which even the line rule
// could not bring back under it. StyleSettings's member of the same name
// calls this.
void ExpandPlaceholders(const StyleSettings& settings, std::string& line);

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
// bytes (and `limit` > 0): the numbers of text_limit_type. Other values of
// text_limit_type leave it as it is.
enum class TextLimitType : int { kTruncate = 0, kWrap = 1 };

// Shortens a caption title by the style's text limit; `limitType` is the
// text_limit_type number as configured, any int. Cuts and "<br>" marks never
// land inside a multi-byte UTF-8 character.
std::string ApplyTextLimit(std::string_view title, int limit, int limitType);

}  // namespace album

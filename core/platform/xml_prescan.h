// What the bytes of an XML document show before libxml2 parses them: the
// Unicode form they are in, and how many attributes its start tags can hold
// at most. libxml2 2.9 spends time quadratic in the attributes of one
// element, and in the namespaces in scope, before any callback could stop
// it, so these are bounded before it starts.
#pragma once

#include <cstddef>
#include <string_view>

namespace album::xml {

enum class TextForm { kUtf8, kUtf16LittleEndian, kUtf16BigEndian };

// A document's text without its byte-order mark, and the form it is in.
struct FormedText {
  TextForm form = TextForm::kUtf8;
  std::string_view text;
};

// UTF-16 when the bytes begin with its byte-order mark or with "<?" in
// UTF-16 (the signs libxml2 itself goes by); UTF-8 otherwise. A declared
// encoding is not looked at.
FormedText FormOf(std::string_view bytes);

struct StartTagCounts {
  // The most attributes (namespace declarations included) one start tag
  // may hold.
  size_t mostAttributes = 0;
  // The namespace declarations that all start tags together may hold.
  size_t namespaceDeclarations = 0;
};

// Upper bounds, never less than what libxml2 finds in the same text: every
// attribute it takes is a name, an "=" and a quoted value after a "<" and
// before the next "<" or the ">" that ends the tag. So each "<" that may
// open a start tag is followed to the first such "<" or ">" outside quotes,
// counting each "=" and each "xmlns" outside quotes. A "<" in a comment, a
// CDATA section or a text is counted the same way; only "<!", "<?" and "</"
// never open a start tag.
StartTagCounts CountStartTags(const FormedText& document);

}  // namespace album::xml

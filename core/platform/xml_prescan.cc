/*
 * Picks the Unicode form of a document from its first bytes, then walks its code units to bound
 * what its start tags can hold. FormOf yields a view that CountStartTags reads through CodeUnits,
 * so one scan serves UTF-8 and both UTF-16 byte orders. The views point into the caller's bytes,
 * which must outlive them.
 */
#include "core/platform/xml_prescan.h"

#include <algorithm>
#include <array>

namespace album::xml {
namespace {

struct Signature {
  std::string_view bytes;
  TextForm form;
  size_t markLength;  // the byte-order mark, dropped from the text
};

// The "<?" entries state their length because a view made from the bare literal would end at its
// first NUL; the big-endian one would then be empty and match every text. Their mark length is 0,
// so "<?" stays in the text.
constexpr std::array kSignatures = {
    Signature{"\xEF\xBB\xBF", TextForm::kUtf8, 3},
    Signature{"\xFF\xFE", TextForm::kUtf16LittleEndian, 2},
    Signature{"\xFE\xFF", TextForm::kUtf16BigEndian, 2},
    Signature{std::string_view("<\0?\0", 4), TextForm::kUtf16LittleEndian, 0},
    Signature{std::string_view("\0<\0?", 4), TextForm::kUtf16BigEndian, 0},
};

constexpr std::u16string_view kNamespacePrefix = u"xmlns";

// The code units of a text: bytes in UTF-8, 16-bit units in UTF-16. Markup
// is ASCII, and no unit of another character equals an ASCII one.
class CodeUnits {
 public:
  // The division leaves out an odd last byte of UTF-16: 7 bytes give 3 units, so an index below
  // size() stays inside the bytes.
  explicit CodeUnits(const FormedText& document)
      : bytes_(document.text),
        form_(document.form),
        size_(form_ == TextForm::kUtf8 ? bytes_.size() : bytes_.size() / 2) {}

  size_t size() const { return size_; }

  char16_t operator[](size_t index) const {
    switch (form_) {
      case TextForm::kUtf16LittleEndian:
        return Unit(bytes_[2 * index + 1], bytes_[2 * index]);
      case TextForm::kUtf16BigEndian:
        return Unit(bytes_[2 * index], bytes_[2 * index + 1]);
      case TextForm::kUtf8:
        break;
    }
    return static_cast<unsigned char>(bytes_[index]);
  }

  bool StartsWith(size_t index, std::u16string_view units) const {
    // The subtraction is unsigned, so index must not exceed size_ or it would wrap.
    if (size_ - index < units.size()) return false;
    for (size_t offset = 0; offset < units.size(); ++offset) {
      if ((*this)[index + offset] != units[offset]) return false;
    }
    return true;
  }

 private:
  static char16_t Unit(char high, char low) {
    return static_cast<char16_t>(static_cast<unsigned char>(high) << 8 |
                                 static_cast<unsigned char>(low));
  }

  std::string_view bytes_;
  TextForm form_;
  size_t size_;
};

bool MayOpenStartTag(const CodeUnits& units, size_t index) {
  if (index + 1 >= units.size()) return false;
  const char16_t next = units[index + 1];
  return next != u'!' && next != u'?' && next != u'/';
}

// Counts the tag that opens at `start` into `counts`; returns where its
// count ends: at the "<" that follows, after its ">", or at the end.
size_t CountTag(const CodeUnits& units, size_t start, StartTagCounts& counts) {
  // For <a xmlns:b="x=y" c='1'> this ends at 2, and one namespace declaration is added: the "="
  // inside the quotes is skipped.
  size_t equalsSigns = 0;
  char16_t quote = 0;
  size_t index = start + 1;
  for (; index < units.size(); ++index) {
    const char16_t unit = units[index];
    // Tested before the quote state, so an unpaired quote, such as an apostrophe in text, cannot
    // hide the tags after it. The index stays on this "<" for CountStartTags to look at next.
    if (unit == u'<') break;
    if (quote != 0) {
      if (unit == quote) quote = 0;
    } else if (unit == u'"' || unit == u'\'') {
      quote = unit;
    } else if (unit == u'>') {
      ++index;
      break;
    } else if (unit == u'=') {
      ++equalsSigns;
    } else if (units.StartsWith(index, kNamespacePrefix)) {
      ++counts.namespaceDeclarations;
    }
  }
  counts.mostAttributes = std::max(counts.mostAttributes, equalsSigns);
  return index;
}

}  // namespace

FormedText FormOf(std::string_view bytes) {
  for (const Signature& signature : kSignatures) {
    if (bytes.starts_with(signature.bytes)) {
      return {signature.form, bytes.substr(signature.markLength)};
    }
  }
  return {TextForm::kUtf8, bytes};
}

StartTagCounts CountStartTags(const FormedText& document) {
  const CodeUnits units(document);
  StartTagCounts counts;
  size_t index = 0;
  while (index < units.size()) {
    if (units[index] == u'<' && MayOpenStartTag(units, index)) {
      index = CountTag(units, index, counts);
    } else {
      ++index;
    }
  }
  return counts;
}

}  // namespace album::xml

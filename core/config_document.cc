/*
 * Writes and reads the album's XML configuration, with a state that decides which calls are
 * allowed. CreateNew leads from Idle to Building, where the collection comes first, then photos
 * and style, until Save returns to Idle; Open leads from Idle to Loaded, where the getters work. A
 * call out of turn or a failed operation goes through Fail, which drops the object to Idle, so the
 * calls that follow fail too until a new start succeeds. Callers can therefore make a series of
 * calls and still see an early failure in the last result.
 */
#include "core/config_document.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/ascii.h"
#include "core/platform/xml_dom.h"
#include "core/shared_strings.h"

namespace album {

// The references the object holds. Each keeps its tree alive, so a failed
// operation may leave them in place until an operation replaces them.
struct ConfigDocument::Dom {
  xml::Document document;
  xml::Element collection;
  xml::Element photo;  // the photo element appended last
  xml::Element style;
  // Empty optional and empty list differ: the first means that no photos were selected, the second
  // that there were none.
  std::optional<std::vector<xml::Element>> photo_nodes;  // held once Open selected them
};

namespace {

// Leading white space, an optional sign, then digits up to the first other
// byte. A magnitude beyond 32 bits clamps instead of overflowing.
void ParseLeadingInt(std::string_view text, int& value) {
  // 2147483648, the magnitude of the smallest int and one more than the largest.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
  size_t at = 0;
  while (at < text.size() && IsAsciiSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const size_t firstDigit = at;
  std::int64_t magnitude = 0;
  for (; at < text.size() && IsAsciiDigit(text[at]); ++at) {
    // Clamping at every digit keeps the product far inside 64 bits, however long the number is.
    // "3000000000" ends as 2147483647 and "-3000000000" as -2147483648.
    magnitude = std::min(magnitude * 10 + (text[at] - '0'), kLimit);
  }
  // Without a digit the caller's value stays as it was, while "12px" gives 12.
  if (at == firstDigit) return;
  const std::int64_t signedValue = negative ? -magnitude : std::min(magnitude, kLimit - 1);
  value = static_cast<int>(signedValue);
}

}  // namespace

ConfigDocument::ConfigDocument() : dom_(std::make_unique<Dom>()) {}

ConfigDocument::~ConfigDocument() = default;

bool ConfigDocument::Fail() {
  state_ = ConfigState::Idle;
  return false;
}

bool ConfigDocument::CreateNew() {
  if (state_ != ConfigState::Idle) return Fail();
  dom_->document = xml::Document::Create();
  if (!dom_->document) return Fail();
  state_ = ConfigState::Building;
  return true;
}

bool ConfigDocument::CreateCollection(const std::string& title, const std::string& desc) {
  // A document has one root, so a second collection is refused.
  if (state_ != ConfigState::Building || dom_->collection) return Fail();
  dom_->collection = dom_->document.CreateElement(kCollectionElement);
  if (!dom_->collection) return Fail();
  if (!dom_->collection.SetAttribute(kTitleAttribute, title) ||
      !dom_->collection.SetAttribute(kDescAttribute, desc) ||
      !dom_->document.SetRoot(dom_->collection)) {
    return Fail();
  }
  return true;
}

bool ConfigDocument::AddPhoto() {
  if (state_ != ConfigState::Building || !dom_->document) return Fail();
  dom_->photo = dom_->document.CreateElement(kPhotoElement);
  if (!dom_->photo || !dom_->collection) return Fail();
  // The element joins the tree before its attributes are set, so photos
  // stand in the order of the calls.
  if (!dom_->collection.AppendChild(dom_->photo)) return Fail();
  return true;
}

bool ConfigDocument::SetPhotoAttribute(const std::string& name, const std::string& value) {
  return SetElementAttribute(dom_->photo, name, value);
}

bool ConfigDocument::CreateStyle() {
  if (state_ != ConfigState::Building || !dom_->document || !dom_->collection) return Fail();
  // No test for an earlier style element: a second call appends a second one.
  dom_->style = dom_->document.CreateElement(kStyleElement);
  if (!dom_->style || !dom_->collection.AppendChild(dom_->style)) return Fail();
  return true;
}

bool ConfigDocument::SetStyleAttribute(const std::string& name, const std::string& value) {
  return SetElementAttribute(dom_->style, name, value);
}

bool ConfigDocument::SetStyleIntAttribute(const std::string& name, int value) {
  return SetElementAttribute(dom_->style, name, std::to_string(value));
}

bool ConfigDocument::SetElementAttribute(xml::Element& element, const std::string& name,
                                         const std::string& value) {
  // The element is empty until AddPhoto or CreateStyle has made it, so setting an attribute too
  // early fails. Photo attributes go to the photo added last.
  if (state_ != ConfigState::Building || !element) return Fail();
  if (!element.SetAttribute(name, value)) return Fail();
  return true;
}

bool ConfigDocument::Save(const FileAt& file) {
  if (state_ != ConfigState::Building) return Fail();
  if (!dom_->document.Save(file)) return Fail();
  // CreateCollection refuses to run while a collection is held, so the references must be dropped
  // before the next document is built.
  dom_->collection = {};
  dom_->photo = {};
  dom_->style = {};
  state_ = ConfigState::Idle;
  return true;
}

bool ConfigDocument::Open(const std::string& path, bool wantPhotos, bool wantStyle) {
  if (state_ != ConfigState::Idle) return Fail();
  dom_->document = xml::Document::Load(path);
  if (!dom_->document) return Fail();
  const xml::Element root = dom_->document.Root();
  // A root of another name leaves the collection empty, and the file is refused as not being a
  // configuration.
  dom_->collection = root.HasName(kCollectionElement) ? root : xml::Element();
  if (!dom_->collection) return Fail();
  if (wantPhotos) dom_->photo_nodes = dom_->collection.Children(kPhotoElement);
  if (wantStyle) {
    dom_->style = dom_->collection.FirstChild(kStyleElement);
    // A wanted style must exist, whereas the photos found are not checked here.
    if (!dom_->style) return Fail();
  }
  // Set last, so the getters open up only when all that was asked for has been found.
  state_ = ConfigState::Loaded;
  return true;
}

bool ConfigDocument::GetCollectionInfo(std::string& title, std::string& desc) {
  if (state_ != ConfigState::Loaded || !dom_->document || !dom_->collection) return Fail();
  // A missing attribute reads as empty text and is no failure.
  title = dom_->collection.Attribute(kTitleAttribute).value_or("");
  desc = dom_->collection.Attribute(kDescAttribute).value_or("");
  return true;
}

int ConfigDocument::GetPhotoCount() const {
  // Unlike the other getters this one leaves the state alone and answers 0 when nothing is loaded.
  if (state_ != ConfigState::Loaded || !dom_->photo_nodes) return 0;
  return static_cast<int>(dom_->photo_nodes->size());
}

bool ConfigDocument::GetPhoto(int index, std::string& title, std::string& path) {
  if (state_ != ConfigState::Loaded || !dom_->photo_nodes || index < 0) return Fail();
  // An index past the end is a failure of the object, not just an empty answer: it falls back to
  // Idle and later getters fail. Loops must stop at GetPhotoCount.
  if (static_cast<size_t>(index) >= dom_->photo_nodes->size()) return Fail();
  const xml::Element& photo = (*dom_->photo_nodes)[static_cast<size_t>(index)];
  title = photo.Attribute(kTitleAttribute).value_or("");
  path = photo.Attribute(kPathAttribute).value_or("");
  return true;
}

bool ConfigDocument::GetStyleString(const std::string& name, std::string& value) {
  if (state_ != ConfigState::Loaded || !dom_->style) return Fail();
  std::optional<std::string> text = dom_->style.Attribute(name);
  // The caller's value is untouched, so a default set beforehand survives.
  if (!text) return false;  // absent: no failure of the object
  value = std::move(*text);
  return true;
}

bool ConfigDocument::GetStyleInt(const std::string& name, int& value) {
  if (state_ != ConfigState::Loaded || !dom_->style) return Fail();
  const std::optional<std::string> text = dom_->style.Attribute(name);
  if (!text) return false;  // absent: no failure of the object
  // An attribute that is present but holds no number still returns true, with the value unchanged.
  ParseLeadingInt(*text, value);
  return true;
}

}  // namespace album

#include "core/platform/xml_dom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace album::xml {
namespace {

// Elements that never reach the document's tree are freed with it, whatever
// order they were made in and however they hang together. Run under the
// sanitizers, a nested pair freed twice or read after its parent went shows.
TEST(XmlDocumentTest, FreesElementsLeftOutsideTheTree) {
  struct Case {
    const char* name;
    std::vector<std::string> made;  // element names in the order they are made
    // Appends: made[first] takes made[second] as its child.
    std::vector<std::pair<int, int>> appends;
    bool withRoot;  // made[0] becomes the root first
  };
  const Case cases[] = {
      {"a lone element", {"a"}, {}, false},
      {"a child made after its detached parent", {"a", "b"}, {{0, 1}}, false},
      {"a child made before its detached parent", {"b", "a"}, {{1, 0}}, false},
      {"a chain of three", {"a", "b", "c"}, {{1, 2}, {0, 1}}, false},
      {"a detached pair beside the root", {"root", "a", "b"}, {{1, 2}}, true},
  };
  for (const Case& c : cases) {
    Document document = Document::Create();
    ASSERT_TRUE(document) << c.name;
    std::vector<Element> elements;
    for (const std::string& name : c.made) elements.push_back(document.CreateElement(name));
    if (c.withRoot) {
      ASSERT_TRUE(document.SetRoot(elements[0])) << c.name;
    }
    for (const auto& [parent, child] : c.appends) {
      ASSERT_TRUE(
          elements[static_cast<size_t>(parent)].AppendChild(elements[static_cast<size_t>(child)]))
          << c.name;
    }
    // The handles keep the tree alive; dropping the last one frees it.
    document = Document();
    elements.clear();
  }
}

}  // namespace
}  // namespace album::xml

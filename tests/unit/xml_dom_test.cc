#include "core/platform/xml_dom.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_support.h"

namespace album::xml {
namespace {

// `xml` written to a file of its own and loaded.
Document LoadBytes(const std::string& xml) {
  const test::TempDir dir;
  test::WriteFile(dir / "document.xml", xml);
  return Document::Load(dir / "document.xml");
}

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

struct LoadCase {
  const char* name;
  std::string xml;
  bool loads;
};

// The configuration holds no entity of its own and no attribute default,
// whose expansion could multiply a small file; a declaration of either, or a
// reference to an entity nobody declared, refuses it. Everything else a
// document type declaration holds is read past, and the predefined and
// character references go on working.
TEST(XmlLoadTest, RefusesDeclaredEntitiesAndAttributeLists) {
  const std::string root = "<collection title='A&amp;B&lt;&quot;&#233;&#xE9;'>";
  const auto withSubset = [&root](const std::string& subset) {
    return "<!DOCTYPE collection [" + subset + "]>" + root + "</collection>";
  };
  const std::string external = "<!DOCTYPE collection SYSTEM 'collection.dtd'>";
  const LoadCase cases[] = {
      {"no document type declaration", root + "</collection>", true},
      {"a bare declaration", "<!DOCTYPE collection>" + root + "</collection>", true},
      {"an external subset, never read", external + root + "</collection>", true},
      {"element and notation declarations, a comment, an instruction",
       withSubset("<!ELEMENT collection ANY><!NOTATION jpeg SYSTEM 'image/jpeg'>"
                  "<!-- a note --><?note x?>"),
       true},
      {"an internal entity, never referenced", withSubset("<!ENTITY e 'x'>"), false},
      {"an external entity", withSubset("<!ENTITY e SYSTEM 'e.xml'>"), false},
      {"an unparsed entity",
       withSubset("<!NOTATION n SYSTEM 'n'><!ENTITY e SYSTEM 'e.bin' NDATA n>"), false},
      {"a parameter entity", withSubset("<!ENTITY % p 'x'>"), false},
      {"an external parameter entity", withSubset("<!ENTITY % p SYSTEM 'p.dtd'>"), false},
      {"an attribute default", withSubset("<!ATTLIST collection lang CDATA 'en'>"), false},
      {"an attribute list without a default",
       withSubset("<!ATTLIST collection kind (a|b) #IMPLIED>"), false},
      {"an undeclared entity in a text", external + root + "&e;</collection>", false},
      {"an undeclared entity in an attribute", external + "<collection title='&e;'></collection>",
       false},
  };
  for (const LoadCase& c : cases) {
    const Document document = LoadBytes(c.xml);
    ASSERT_EQ(static_cast<bool>(document), c.loads) << c.name;
    if (c.loads) {
      EXPECT_EQ(document.Root().Attribute("title"), "A&B<\"\u00e9\u00e9") << c.name;
    }
  }
}

}  // namespace
}  // namespace album::xml

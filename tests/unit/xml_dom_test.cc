#include "core/platform/xml_dom.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_support.h"

namespace album::xml {
namespace {

using test::NumberedAttributes;
using test::Repeated;
using test::Utf16;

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

// libxml2 checks a new attribute against every earlier one of its element,
// so an element is bounded before parsing. Only attributes count: not "="
// or ">" in a quoted value, not "=" in a comment, CDATA section or
// instruction, not the attributes of other elements.
TEST(XmlLoadTest, RefusesAnElementOfMoreThanAThousandAttributes) {
  const auto collection = [](const std::string& attributes, const std::string& content = "") {
    return "<collection" + attributes + ">" + content + "</collection>";
  };
  const std::string everyOtherMarkup = "<!-- " + Repeated("a=", 1001) + " --><![CDATA[" +
                                       Repeated("a=", 1001) + "]]><?pi " + Repeated("a=", 1001) +
                                       "?>";
  const LoadCase cases[] = {
      {"1,000 attributes", collection(NumberedAttributes(1000)), true},
      {"1,001 attributes", collection(NumberedAttributes(1001)), false},
      {"1,000 attributes holding '=' and '>'", collection(NumberedAttributes(1000, "a=b>c")), true},
      {"1,001 attributes after a '>' in a value",
       collection(" first='>'" + NumberedAttributes(1000)), false},
      {"1,000 attributes on each of two elements",
       collection(NumberedAttributes(1000), "<photo" + NumberedAttributes(1000) + "/>"), true},
      {"'=' in every other markup", collection("", everyOtherMarkup), true},
      {"1,000 attributes in UTF-16", "\xFF\xFE" + Utf16(collection(NumberedAttributes(1000)), true),
       true},
      // U+0127 is 27 01 in UTF-16LE: to a scan of bytes, a quote that ends the
      // value.
      {"1,001 attributes in UTF-16 after a unit holding a quote's byte",
       "\xFF\xFE" + Utf16(collection(" first='@'" + NumberedAttributes(1000)), true, u'\u0127'),
       false},
      {"1,001 attributes in UTF-16BE",
       Utf16("<?xml version='1.0'?>" + collection(NumberedAttributes(1001)), false), false},
  };
  for (const LoadCase& c : cases) {
    const Document document = LoadBytes(c.xml);
    EXPECT_EQ(static_cast<bool>(document), c.loads) << c.name;
  }
}

// Every prefixed name, and every element for its default namespace, is
// looked up through all the namespaces in scope: the declarations of the
// whole document are bounded before parsing.
TEST(XmlLoadTest, RefusesMoreThanAHundredNamespaceDeclarations) {
  const auto nested = [](int depth, const std::string& declaration) {
    return "<collection>" + Repeated("<g " + declaration + ">", depth) + Repeated("</g>", depth) +
           "</collection>";
  };
  const LoadCase cases[] = {
      {"100 on one element", "<collection" + NumberedAttributes(100, "urn:p", "xmlns:p") + "/>",
       true},
      {"101 on one element", "<collection" + NumberedAttributes(101, "urn:p", "xmlns:p") + "/>",
       false},
      {"101 over nested elements", nested(101, "xmlns:p='urn:p'"), false},
      {"101 default namespaces over nested elements", nested(101, "xmlns='urn:d'"), false},
      {"'xmlns' in 200 quoted values", "<collection" + NumberedAttributes(200, "xmlns") + "/>",
       true},
  };
  for (const LoadCase& c : cases) {
    EXPECT_EQ(static_cast<bool>(LoadBytes(c.xml)), c.loads) << c.name;
  }
}

// A configuration is read as UTF-8, or as UTF-16 when it begins with the
// byte-order mark or "<?" in UTF-16: the form its start tags were counted
// in. The encoding a declaration names is not followed, so none, like
// UTF-7 here, can spell markup that the count did not see.
TEST(XmlLoadTest, ReadsUtf8OrUtf16WhateverTheDeclarationNames) {
  const std::string body = "<collection title='@'><photo/></collection>";
  const std::string declaration = "<?xml version='1.0' encoding='UTF-16'?>";
  const std::string utf8 = test::ReplaceAll(body, "@", "\u00e9");
  struct Case {
    const char* name;
    std::string bytes;
    bool loads;
    const char* title;
    int photos;
  };
  const Case cases[] = {
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, true, "\u00e9", 1},
      {"UTF-16LE with its mark", "\xFF\xFE" + Utf16(body, true, u'\u00e9'), true, "\u00e9", 1},
      {"UTF-16BE with its mark", "\xFE\xFF" + Utf16(body, false, u'\u00e9'), true, "\u00e9", 1},
      {"UTF-16LE from its declaration", Utf16(declaration + body, true, u'\u00e9'), true, "\u00e9",
       1},
      {"UTF-16BE from its declaration", Utf16(declaration + body, false, u'\u00e9'), true, "\u00e9",
       1},
      {"UTF-8 declared as UTF-16", declaration + utf8, true, "\u00e9", 1},
      {"markup spelled in UTF-7",
       "<?xml version='1.0' encoding='UTF-7'?><collection "
       "title='t'>+ADw-photo/+AD4-<photo/>"
       "</collection>",
       true, "t", 1},
      {"ISO-8859-1",
       "<?xml version='1.0' encoding='ISO-8859-1'?>" + test::ReplaceAll(body, "@", "\xE9"), false,
       "", 0},
  };
  for (const Case& c : cases) {
    const Document document = LoadBytes(c.bytes);
    ASSERT_EQ(static_cast<bool>(document), c.loads) << c.name;
    if (!c.loads) continue;
    EXPECT_EQ(document.Root().Attribute("title"), c.title) << c.name;
    EXPECT_EQ(document.Root().Children("photo").size(), static_cast<size_t>(c.photos)) << c.name;
  }
}

}  // namespace
}  // namespace album::xml

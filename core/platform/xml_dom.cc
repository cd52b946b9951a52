#include "core/platform/xml_dom.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlstring.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string_view>

#include "core/platform/files.h"
#include "core/platform/xml_prescan.h"

namespace album::xml {

// The libxml2 document and the elements made for it. libxml2 frees only the
// nodes of the tree with a document, so elements made but never placed in it
// are freed here.
struct Tree {
  explicit Tree(xmlDoc* document) : doc(document) {}
  ~Tree() {
    // Freeing a detached element frees the elements under it, which may come
    // later in `made`: find every detached one before freeing any.
    std::vector<xmlNode*> detached;
    for (xmlNode* node : made) {
      if (node->parent == nullptr) detached.push_back(node);
    }
    for (xmlNode* node : detached) xmlFreeNode(node);
    xmlFreeDoc(doc);
  }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  xmlDoc* doc;
  std::vector<xmlNode*> made;
};

namespace {

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// libxml2 spends time quadratic in the attributes of one element, and in the
// namespaces in scope, before any callback can stop it: a document is
// refused before parsing when it may pass either bound. The parent
// application writes at most 35 attributes on an element.
constexpr size_t kMostAttributesOfAnElement = 1000;
constexpr size_t kMostNamespaceDeclarations = 100;

void IgnoreMessage(void*, const char*, ...) {}
void IgnoreError(void*, xmlErrorPtr) {}

// libxml2 reports problems on stderr unless told otherwise, and the programs
// print nothing. The handlers belong to the calling thread, so they are set
// before every call that may report.
void Silence() {
  xmlSetGenericErrorFunc(nullptr, IgnoreMessage);
  xmlSetStructuredErrorFunc(nullptr, IgnoreError);
}

// libxml2 reads the bytes from a stream in pieces and drops what it has
// parsed. Parsing a memory block it keeps everything and refuses to look
// more than 10 MB ahead, which fails a large configuration.
int ReadNextBytes(void* context, char* buffer, int length) {
  std::string_view& rest = *static_cast<std::string_view*>(context);
  const size_t count = std::min(rest.size(), static_cast<size_t>(std::max(length, 0)));
  std::memcpy(buffer, rest.data(), count);
  rest.remove_prefix(count);
  return static_cast<int>(count);
}

const char* EncodingName(TextForm form) {
  switch (form) {
    case TextForm::kUtf16LittleEndian:
      return "UTF-16LE";
    case TextForm::kUtf16BigEndian:
      return "UTF-16BE";
    case TextForm::kUtf8:
      break;
  }
  return "UTF-8";
}

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using ParsedDoc = std::unique_ptr<xmlDoc, DocFree>;

// The text is read in the form the start tags were counted in: a declared
// encoding such as UTF-7 or EBCDIC could otherwise hide every "<" from that
// count. External entities stay references and no DTD is fetched, so the
// parse reads nothing but these bytes.
ParsedDoc ParseStream(xmlParserCtxt* parser, const FormedText& document, int options) {
  std::string_view rest = document.text;
  return ParsedDoc(xmlCtxtReadIO(parser, ReadNextBytes, nullptr, &rest, nullptr,
                                 EncodingName(document.form), options | XML_PARSE_IGNORE_ENC));
}

// Why a parse was stopped before its end.
enum class Stop { kNone, kDocumentType, kRefused };

void StopParse(void* context, Stop why) {
  auto* parser = static_cast<xmlParserCtxt*>(context);
  *static_cast<Stop*>(parser->_private) = why;
  xmlStopParser(parser);
}

void StopAtDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  StopParse(context, Stop::kDocumentType);
}

// The configuration needs no entity and no attribute default, and either
// can multiply a small file into gigabytes: a declaration of either, or a
// reference to an entity that is not one of the five predefined ones (none
// can be declared), refuses the document where the parser meets it.
void RefuseEntityDeclaration(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*,
                             xmlChar*) {
  StopParse(context, Stop::kRefused);
}

void RefuseUnparsedEntityDeclaration(void* context, const xmlChar*, const xmlChar*, const xmlChar*,
                                     const xmlChar*) {
  StopParse(context, Stop::kRefused);
}

void RefuseAttributeListDeclaration(void* context, const xmlChar*, const xmlChar*, int, int,
                                    const xmlChar*, xmlEnumeration* values) {
  xmlFreeEnumeration(values);  // the handler owns them
  StopParse(context, Stop::kRefused);
}

xmlEntity* RefuseEntityReference(void* context, const xmlChar*) {
  StopParse(context, Stop::kRefused);
  return nullptr;
}

struct ParserFree {
  void operator()(xmlParserCtxt* parser) const { xmlFreeParserCtxt(parser); }
};
using ParserContext = std::unique_ptr<xmlParserCtxt, ParserFree>;

ParserContext NewRefusingParser(Stop& stop) {
  ParserContext parser(xmlNewParserCtxt());
  if (!parser) return parser;
  xmlSAXHandler& sax = *parser->sax;
  sax.entityDecl = RefuseEntityDeclaration;
  sax.unparsedEntityDecl = RefuseUnparsedEntityDeclaration;
  sax.attributeDecl = RefuseAttributeListDeclaration;
  sax.getEntity = RefuseEntityReference;
  parser->_private = &stop;
  return parser;
}

// A well-formed document of any size parses, where libxml2 by default
// refuses a single value, text or name above 10 MB. XML_PARSE_HUGE lifts
// those limits, but in this libxml2 it also lifts the check that stops an
// entity from expanding without bound ("billion laughs"). So it is used
// only for a document without a document type declaration: such a document
// declares no entity, no attribute default, nothing that could expand, and
// its tree grows only with its size. The parser itself, not a search of the
// bytes, tells whether there is a declaration, so no encoding can hide one.
// At a declaration the first parse stops, and the document is parsed again
// with every default limit and check in place: it still opens at any size,
// as long as no single value passes 10 MB.
ParsedDoc ParseWithoutSizeLimits(const FormedText& document) {
  Stop stop = Stop::kNone;
  {
    const ParserContext parser = NewRefusingParser(stop);
    if (!parser) return nullptr;
    parser->sax->internalSubset = StopAtDocumentType;
    ParsedDoc doc = ParseStream(parser.get(), document, kParseOptions | XML_PARSE_HUGE);
    // A stopped parse may still hand over the start of a tree.
    if (stop != Stop::kDocumentType) return stop == Stop::kNone ? std::move(doc) : nullptr;
  }
  stop = Stop::kNone;
  const ParserContext parser = NewRefusingParser(stop);
  if (!parser) return nullptr;
  ParsedDoc doc = ParseStream(parser.get(), document, kParseOptions);
  return stop == Stop::kNone ? std::move(doc) : nullptr;
}

struct XmlFree {
  void operator()(xmlChar* text) const { xmlFree(text); }
};
using XmlText = std::unique_ptr<xmlChar, XmlFree>;

const xmlChar* Xml(const std::string& text) {
  return reinterpret_cast<const xmlChar*>(text.c_str());
}

bool IsValidName(const std::string& name) {
  return name.find('\0') == std::string::npos && xmlValidateName(Xml(name), 0) == 0;
}

bool IsUtf8Text(const std::string& text) {
  return text.size() <= INT_MAX && text.find('\0') == std::string::npos &&
         (text.empty() || xmlCheckUTF8(Xml(text)) != 0);
}

// A plain name matches only an unprefixed name of exactly those bytes.
bool IsElementNamed(const xmlNode* node, std::string_view name) {
  if (node->type != XML_ELEMENT_NODE) return false;
  if (node->ns != nullptr && node->ns->prefix != nullptr) return false;
  return name == reinterpret_cast<const char*>(node->name);
}

bool IsAncestorOrSelf(const xmlNode* candidate, const xmlNode* node) {
  for (; node != nullptr; node = node->parent) {
    if (node == candidate) return true;
  }
  return false;
}

}  // namespace

Element::Element(std::shared_ptr<Tree> tree, xmlNode* node) : tree_(std::move(tree)), node_(node) {}

bool Element::HasName(std::string_view name) const {
  return node_ != nullptr && IsElementNamed(node_, name);
}

std::optional<std::string> Element::Attribute(std::string_view name) const {
  if (node_ == nullptr) return std::nullopt;
  for (const xmlAttr* attribute = node_->properties; attribute != nullptr;
       attribute = attribute->next) {
    if (attribute->ns != nullptr && attribute->ns->prefix != nullptr) continue;
    if (name != reinterpret_cast<const char*>(attribute->name)) continue;
    const XmlText value(xmlNodeListGetString(node_->doc, attribute->children, 1));
    return value ? std::string(reinterpret_cast<const char*>(value.get())) : std::string();
  }
  return std::nullopt;
}

bool Element::SetAttribute(std::string_view name, std::string_view value) {
  const std::string attributeName(name);
  const std::string text(value);
  if (node_ == nullptr || !IsValidName(attributeName) || !IsUtf8Text(text)) return false;
  return xmlSetProp(node_, Xml(attributeName), Xml(text)) != nullptr;
}

Element Element::FirstChild(std::string_view name) const {
  if (node_ == nullptr) return {};
  for (xmlNode* child = node_->children; child != nullptr; child = child->next) {
    if (IsElementNamed(child, name)) return Element(tree_, child);
  }
  return {};
}

std::vector<Element> Element::Children(std::string_view name) const {
  std::vector<Element> children;
  if (node_ == nullptr) return children;
  for (xmlNode* child = node_->children; child != nullptr; child = child->next) {
    if (IsElementNamed(child, name)) children.push_back(Element(tree_, child));
  }
  return children;
}

bool Element::AppendChild(const Element& child) {
  if (node_ == nullptr || child.node_ == nullptr || child.tree_ != tree_) return false;
  if (child.node_->parent != nullptr || IsAncestorOrSelf(child.node_, node_)) return false;
  return xmlAddChild(node_, child.node_) != nullptr;
}

Document Document::Create() {
  xmlDoc* doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
  if (doc == nullptr) return {};
  return Document(std::make_shared<Tree>(doc));
}

Document Document::Load(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return {};
  const FormedText document = FormOf(bytes);
  const StartTagCounts counts = CountStartTags(document);
  if (counts.mostAttributes > kMostAttributesOfAnElement) return {};
  if (counts.namespaceDeclarations > kMostNamespaceDeclarations) return {};
  Silence();
  ParsedDoc doc = ParseWithoutSizeLimits(document);
  if (!doc) return {};
  return Document(std::make_shared<Tree>(doc.release()));
}

Element Document::Root() const {
  if (!tree_) return {};
  xmlNode* root = xmlDocGetRootElement(tree_->doc);
  return root != nullptr ? Element(tree_, root) : Element();
}

Element Document::CreateElement(std::string_view name) {
  const std::string elementName(name);
  if (!tree_ || !IsValidName(elementName)) return {};
  xmlNode* node = xmlNewDocNode(tree_->doc, nullptr, Xml(elementName), nullptr);
  if (node == nullptr) return {};
  tree_->made.push_back(node);
  return Element(tree_, node);
}

bool Document::SetRoot(const Element& element) {
  if (!tree_ || element.node_ == nullptr || element.tree_ != tree_) return false;
  if (element.node_->parent != nullptr || xmlDocGetRootElement(tree_->doc) != nullptr) {
    return false;
  }
  xmlDocSetRootElement(tree_->doc, element.node_);
  return true;
}

bool Document::Save(const FileAt& file) const {
  if (!tree_) return false;
  Silence();
  xmlChar* dumped = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(tree_->doc, &dumped, &size, "UTF-8");
  const XmlText text(dumped);
  if (!text || size < 0) return false;
  return ReplaceFile(file, std::string_view(reinterpret_cast<const char*>(text.get()),
                                            static_cast<size_t>(size))) == WriteStatus::kWritten;
}

}  // namespace album::xml

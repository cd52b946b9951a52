// A small XML document object over libxml2: elements and their attributes,
// selected by plain names, read from a file and saved to one. Handles share
// the tree they point into, so an element stays valid for as long as it is
// held, even after its document handle was replaced. Nothing is printed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/file_at.h"

struct _xmlNode;

namespace album::xml {

struct Tree;

// An element of a document, or no element.
class Element {
 public:
  Element() = default;

  explicit operator bool() const { return node_ != nullptr; }

  // Whether the element is called exactly `name`; a prefixed element never
  // matches a plain name.
  bool HasName(std::string_view name) const;

  // The value of the unprefixed attribute `name`; nothing when it is absent.
  std::optional<std::string> Attribute(std::string_view name) const;

  // Adds the attribute or replaces its value. False for a name that is not a
  // valid XML name or a value that is not UTF-8.
  bool SetAttribute(std::string_view name, std::string_view value);

  // The first child element called `name`, in document order.
  Element FirstChild(std::string_view name) const;

  // Every child element called `name`, in document order.
  std::vector<Element> Children(std::string_view name) const;

  // Appends `child` as the last child. False unless `child` was made by the
  // same document and is not yet in its tree.
  bool AppendChild(const Element& child);

 private:
  friend class Document;
  Element(std::shared_ptr<Tree> tree, _xmlNode* node);

  std::shared_ptr<Tree> tree_;
  _xmlNode* node_ = nullptr;
};

// A document, or none.
class Document {
 public:
  Document() = default;

  // A new document without elements; none when it cannot be made.
  static Document Create();

  // Parses the file at `path` without network access, without loading a DTD
  // and without substituting external entities, as UTF-8, or as UTF-16 when
  // it begins with its byte-order mark or "<?" in UTF-16, whatever encoding
  // its declaration names. None when the file cannot be read or is not
  // well-formed, when it declares an entity or an attribute list or refers
  // to an entity other than the five predefined ones, or when an element
  // has more than 1,000 attributes or the document more than 100 namespace
  // declarations; its size alone is no reason.
  static Document Load(const std::string& path);

  explicit operator bool() const { return tree_ != nullptr; }

  // The root element, if there is one.
  Element Root() const;

  // A new element of this document, not yet in its tree. None for a name
  // that is not a valid XML name.
  Element CreateElement(std::string_view name);

  // Makes `element`, made by this document and not yet in a tree, the root.
  // False when the document already has a root.
  bool SetRoot(const Element& element);

  // Writes the document as UTF-8 with an XML declaration. The file is
  // replaced whole or not at all.
  bool Save(const FileAt& file) const;

 private:
  explicit Document(std::shared_ptr<Tree> tree) : tree_(std::move(tree)) {}

  std::shared_ptr<Tree> tree_;
};

}  // namespace album::xml

// Reader and writer of the configuration vocabulary: a `collection` root with
// `title` and `desc`, its `photo` children (`title`, `path`) and one `style`
// child with the 35 style attributes. The same vocabulary serves the
// configuration the parent writes and the result file a run saves.
//
// Every operation reports success as true. A failure (other than an absent
// style attribute, or a photo count query) returns the object to Idle, after
// which everything but CreateNew and Open fails, so a caller may skip a
// result and still see the failure at the next step it tests.
#pragma once

#include <memory>
#include <string>

#include "core/platform/file_at.h"

namespace album {

namespace xml {
class Element;
}

enum class ConfigState { Idle, Building, Loaded };

class ConfigDocument {
 public:
  ConfigDocument();
  ~ConfigDocument();
  ConfigDocument(const ConfigDocument&) = delete;
  ConfigDocument& operator=(const ConfigDocument&) = delete;

  ConfigState state() const { return state_; }

  // Building a result document.
  bool CreateNew();
  bool CreateCollection(const std::string& title, const std::string& desc);
  bool AddPhoto();
  bool SetPhotoAttribute(const std::string& name, const std::string& value);
  bool CreateStyle();
  bool SetStyleAttribute(const std::string& name, const std::string& value);
  bool SetStyleIntAttribute(const std::string& name, int value);
  // Writes UTF-8 with a declaration through a temporary file renamed over
  // `file`, so a failed save leaves no partial or stray file behind.
  bool Save(const FileAt& file);

  // Reading a configuration.
  bool Open(const std::string& path, bool wantPhotos, bool wantStyle);
  bool GetCollectionInfo(std::string& title, std::string& desc);
  int GetPhotoCount() const;
  bool GetPhoto(int index, std::string& title, std::string& path);
  // An absent attribute gives false but leaves the object Loaded and the
  // output untouched.
  bool GetStyleString(const std::string& name, std::string& value);
  // Reads leading white space, an optional sign and the decimal digits up to
  // the first other byte; without digits `value` keeps what it held. A
  // number beyond 32 bits gives the nearest limit.
  bool GetStyleInt(const std::string& name, int& value);

 private:
  struct Dom;  // the libxml2 tree and the element references held into it

  // Sets Idle and reports the failure.
  bool Fail();
  // The attribute writes of the photo and style elements.
  bool SetElementAttribute(xml::Element& element, const std::string& name,
                           const std::string& value);

  ConfigState state_ = ConfigState::Idle;
  std::unique_ptr<Dom> dom_;
};

}  // namespace album

/*
 * Carries settings and photo records from a configuration file into memory and back out to a
 * result file. One table pairs each style attribute name with its settings field, and both
 * ReadStyle and WriteStyle walk it, so reading and writing use the same names. Loading takes the
 * collection, the photos and the style, in that order, from one ConfigDocument. Writing needs
 * Begin, AddPhotos and Finish in that order on one ResultDocument, whose document carries a failed
 * step forward to the next.
 */
#include "core/configuration.h"

#include <iterator>
#include <string>
#include <string_view>

#include "core/platform/files.h"
#include "core/shared_strings.h"

namespace album {
namespace {

// One `style` attribute and the field it fills: a text or a number.
struct StyleKey {
  std::string_view name;
  // Exactly one of the two member pointers is set. The readers of the table test only this one and
  // take `number` when it is null, so an entry with neither set would be dereferenced through
  // null.
  std::string StyleSettings::*text = nullptr;
  int StyleSettings::*number = nullptr;
};

constexpr StyleKey Text(std::string_view name, std::string StyleSettings::*field) {
  return {name, field, nullptr};
}

constexpr StyleKey Number(std::string_view name, int StyleSettings::*field) {
  return {name, nullptr, field};
}

// The style attributes in the order they are read and written: the texts,
// then the numbers.
constexpr StyleKey kStyleKeys[] = {
    Text("preset_version", &StyleSettings::preset_version),
    Text("preset_name", &StyleSettings::preset_name),
    Text("preset_desc", &StyleSettings::preset_desc),
    Text("preset_builder", &StyleSettings::preset_builder),
    Text("font_name", &StyleSettings::font_name),
    Number("font_color", &StyleSettings::font_color),
    Number("font_size1", &StyleSettings::font_size1),
    Number("font_size2", &StyleSettings::font_size2),
    Number("font_size3", &StyleSettings::font_size3),
    Number("font_size4", &StyleSettings::font_size4),
    Number("font_size5", &StyleSettings::font_size5),
    Number("photo_quality", &StyleSettings::photo_quality),
    Number("photo_width", &StyleSettings::photo_width),
    Number("photo_height", &StyleSettings::photo_height),
    Number("back_color", &StyleSettings::back_color),
    Number("table_columns", &StyleSettings::table_columns),
    Number("table_rows", &StyleSettings::table_rows),
    Number("table_width", &StyleSettings::table_width),
    Number("table_height", &StyleSettings::table_height),
    Number("table_spacing", &StyleSettings::table_spacing),
    Number("table_padding", &StyleSettings::table_padding),
    Number("table_back_color", &StyleSettings::table_back_color),
    Number("table_border_size", &StyleSettings::table_border_size),
    Number("table_border_style", &StyleSettings::table_border_style),
    Number("table_border_color", &StyleSettings::table_border_color),
    Number("table_item_back_color", &StyleSettings::table_item_back_color),
    Number("thumb_type", &StyleSettings::thumb_type),
    Number("thumb_style", &StyleSettings::thumb_style),
    Number("thumb_width", &StyleSettings::thumb_width),
    Number("thumb_height", &StyleSettings::thumb_height),
    Number("thumb_border_size", &StyleSettings::thumb_border_size),
    Number("thumb_border_color", &StyleSettings::thumb_border_color),
    Number("thumb_back_color", &StyleSettings::thumb_back_color),
    Number("text_limit", &StyleSettings::text_limit),
    Number("text_limit_type", &StyleSettings::text_limit_type),
};
// Adding or dropping an entry stops the build until the count is changed too; a misspelt name or a
// wrong field of the same type still compiles.
static_assert(std::size(kStyleKeys) == 35);

// A photo path beginning with "/" is used as it stands; any other, the empty
// one included, lies under the images folder.
std::string ResolvePhotoPath(const std::string& imagesFolder, const std::string& path) {
  if (path.starts_with(kPathSeparator)) return path;
  return JoinPath(imagesFolder, path);
}

}  // namespace

bool LoadConfiguration(const std::string& configPath, StyleSettings& settings,
                       std::vector<PhotoRecord>& photos) {
  // Derived from the configuration's own location, so relative photos do not depend on the working
  // directory.
  const std::string imagesFolder = JoinPath(ParentFolder(configPath), kImagesFolder);
  ConfigDocument document;
  if (!document.Open(configPath, true, true)) return false;
  if (!document.GetCollectionInfo(settings.collection_title, settings.collection_desc)) {
    return false;
  }
  // Cleared only after the collection is read, so the failures above leave the caller's list
  // alone, and a second load replaces the photos instead of adding to them.
  photos.clear();
  // The count is asked before every pass: a photo that cannot be read fails
  // the document, which then counts no photos and ends the loop.
  for (int index = 0; index < document.GetPhotoCount(); ++index) {
    PhotoRecord photo;
    std::string path;
    // A failure here ends the loop rather than skipping one photo. If index 2 of five fails, the
    // next count is 0, records 0 and 1 stay, and the load still returns true.
    if (!document.GetPhoto(index, photo.title, path)) continue;
    photo.SetPath(ResolvePhotoPath(imagesFolder, path));
    photos.push_back(std::move(photo));
  }
  ReadStyle(document, settings);
  return true;
}

bool ReadStyle(ConfigDocument& document, StyleSettings& settings) {
  for (const StyleKey& key : kStyleKeys) {
    const std::string name(key.name);
    if (key.text != nullptr) {
      // The result is dropped on purpose: an absent attribute is no error, and the field keeps the
      // value it had before the read.
      document.GetStyleString(name, settings.*key.text);
    } else {
      document.GetStyleInt(name, settings.*key.number);
    }
  }
  return true;
}

bool WriteStyle(ConfigDocument& document, const StyleSettings& settings) {
  // The element has to exist before the loop can set attributes on it.
  if (!document.CreateStyle()) return false;
  for (const StyleKey& key : kStyleKeys) {
    const std::string name(key.name);
    const bool written = key.text != nullptr
                             ? document.SetStyleAttribute(name, settings.*key.text)
                             : document.SetStyleIntAttribute(name, settings.*key.number);
    // Stopping here makes Finish skip the save, so no result file is written from a partial style.
    if (!written) return false;
  }
  return true;
}

bool ResultDocument::Begin(const StyleSettings& settings) {
  return document_.CreateNew() &&
         document_.CreateCollection(settings.collection_title, settings.collection_desc);
}

void ResultDocument::SetPhotoAttributes(int photoIndex, const PhotoRecord& photo) {
  document_.SetPhotoAttribute(std::string(kPathAttribute), std::to_string(photoIndex));
  document_.SetPhotoAttribute(std::string(kTitleAttribute), photo.title);
}

int ResultDocument::AddPhotos(const std::vector<PhotoRecord>& photos) {
  const int count = static_cast<int>(photos.size());
  for (int i = 0; i < count; ++i) {
    // At this point `i` elements have been appended. An element whose attributes failed is
    // counted: if those of photo 2 fail, appending photo 3 fails and 3 is returned. A failure in
    // the last photo's attributes still gives the full count and shows only in Finish.
    if (!document_.AddPhoto()) return i;
    SetPhotoAttributes(i, photos[i]);
  }
  return count;
}

bool ResultDocument::Finish(const StyleSettings& style, const FileAt& resultFile) {
  return WriteStyle(document_, style) && document_.Save(resultFile);
}

}  // namespace album

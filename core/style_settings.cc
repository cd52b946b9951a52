// The members of StyleSettings are the operations named on it; the work is
// done where each belongs.
#include "core/style_settings.h"

#include "core/configuration.h"
#include "core/template_engine.h"

namespace album {

void StyleSettings::FormatTemplateValues(int photoCount) {
  album::FormatTemplateValues(*this, photoCount);
}

void StyleSettings::ExpandPlaceholders(std::string& line) const {
  album::ExpandPlaceholders(*this, line);
}

bool StyleSettings::ReadStyle(ConfigDocument& document) {
  return album::ReadStyle(document, *this);
}

bool StyleSettings::WriteStyle(ConfigDocument& document) const {
  return album::WriteStyle(document, *this);
}

}  // namespace album

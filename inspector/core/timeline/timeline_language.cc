// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/timeline/timeline_language.h"

#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {

// Maps a window language code onto the timeline's enum through text_language, so picture and texts
// cannot disagree; the QString form only converts.
timeline::Language timeline_language(std::string_view lang) {
  return text_language(lang) == "de" ? timeline::Language::german : timeline::Language::english;
}

timeline::Language timeline_language(const QString& lang) { return timeline_language(lang.toStdString()); }

}  // namespace vemora::inspector

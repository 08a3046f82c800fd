// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/input/object_lines.h"

#include "inspector/core/text/text_lines.h"

namespace vemora::inspector {

// Holds the trimmed lines of one text as a set, so that another text can be tested for sharing at
// least one whole line with it.
void ObjectLines::remember(std::string_view content) {
  lines_.clear();
  for (std::string_view line : split_lines(content)) {
    std::string trimmed = trim_text(line);
    if (!trimmed.empty()) lines_.insert(std::move(trimmed));
  }
}

bool ObjectLines::any_in(std::string_view text) const {
  if (lines_.empty()) return false;
  // Blank lines cannot match, since none are stored.
  for (std::string_view line : split_lines(text))
    if (lines_.count(trim_text(line)) != 0) return true;
  return false;
}

}  // namespace vemora::inspector

// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/context/fonts.h"

#include <algorithm>

namespace vemora::inspector {

// Keeps sizes derived from the window font in range and picks its family; clamp_font_size turns 3
// into 6 and 25 into 20.
int clamp_font_size(int size) { return std::clamp(size, MIN_FONT_SIZE, MAX_FONT_SIZE); }

// A font of 8 gives 7; 6 stays 6.
int panel_button_font_size(int font_size) { return std::max(MIN_FONT_SIZE, font_size - 1); }

int table_row_height(int line_spacing) { return std::max(10, line_spacing - 1); }

QString choose_font_family(const QStringList& installed_families, const QString& fixed_family) {
  if (installed_families.contains(PREFERRED_FONT_FAMILY, Qt::CaseInsensitive)) return PREFERRED_FONT_FAMILY;
  return fixed_family;
}

}  // namespace vemora::inspector

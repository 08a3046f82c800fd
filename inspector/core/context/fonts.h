// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QString>
#include <QStringList>

namespace vemora::inspector {

inline constexpr int DEFAULT_FONT_SIZE = 8;
inline constexpr int MIN_FONT_SIZE = 6;
inline constexpr int MAX_FONT_SIZE = 20;
inline constexpr const char* PREFERRED_FONT_FAMILY = "Consolas";

int clamp_font_size(int size);

// The small "_", "[]", "x" buttons of a panel title bar run one point below
// the window font but never below the smallest size.
int panel_button_font_size(int font_size);

// Table rows follow the font's line spacing, with a floor so tiny fonts stay clickable.
int table_row_height(int line_spacing);

// "Consolas" when installed, else the system's fixed-width family.
QString choose_font_family(const QStringList& installed_families, const QString& fixed_family);

}  // namespace vemora::inspector

// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QDate>
#include <QString>

namespace vemora::inspector {

inline constexpr const char* APP_VERSION = "2026.07.12";
inline const QDate APP_VERSION_DATE{2026, 7, 12};

// Shown when a second copy starts; German in both languages by design (the
// second copy does not know the first one's language).
inline constexpr const char* ALREADY_RUNNING_TITLE = "Vemora";
QString already_running_text();

QString about_title(const QString& lang);
QString about_text(const QString& lang, const QString& executable_path);

// "A. B" -> "A.\nB": each sentence of a tooltip on its own line.
QString tooltip_sentence_lines(const QString& text);

}  // namespace vemora::inspector

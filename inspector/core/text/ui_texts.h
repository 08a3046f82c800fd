// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <map>
#include <string>
#include <string_view>

#include <QString>

namespace vemora::inspector {

// One language's texts: the title plus the sections "labels", "columns",
// "tooltips", "widget_tooltips" and "dialogs", each a key -> text map.
struct TextRecord {
  std::string app_title;
  std::map<std::string, std::map<std::string, std::string>> sections;
};

// Language code ("en", "de") -> its texts. Built on first use so that nothing
// depends on the order of static initialisation.
const std::map<std::string, TextRecord>& UI_TEXTS();

// The one lookup of every window text, by section and key: the sections of
// UI_TEXTS first, then the message tables of the concerns (message_texts.h).
//
// The text of `lang`, or `fallback` when the language, section or key is
// missing. There is deliberately no fall-back to the other language.
QString lookup_ui_text(const QString& lang, const QString& section, const QString& key,
                       const QString& fallback = QString());
// The same for the core's formatters: "de" reads German and anything else
// English, {name} placeholders are filled from `values`, and a missing text
// gives its key, so it shows where it is missing.
std::string ui_text(std::string_view lang, std::string_view section, std::string_view key,
                    const std::map<std::string, std::string>& values = {});

// "de" or "en": case is ignored and anything else becomes "en".
QString normalize_language(const QString& lang);
// The language ui_text reads `lang` as: "de", else "en" (for a page's lang attribute).
std::string_view text_language(std::string_view lang);

// German when the locale's language part starts with "de" (any case), else English.
QString language_for_locale(const QString& locale_name);

// Fills {name} placeholders by name; unknown placeholders stay as they are.
QString fill_placeholders(QString text, const std::map<QString, QString>& values);
std::string fill_text(std::string_view text, const std::map<std::string, std::string>& values);

}  // namespace vemora::inspector

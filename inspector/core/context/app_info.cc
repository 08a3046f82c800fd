// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/context/app_info.h"

#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {

QString already_running_text() { return QString::fromStdString(ui_text("de", "window", "already_running")); }

QString about_title(const QString& lang) {
  return QString::fromStdString(ui_text(lang.toStdString(), "window", "about_title"));
}

// The names in the list must match the placeholders of the about text; the date goes in as
// year-month-day, whatever the language.
QString about_text(const QString& lang, const QString& executable_path) {
  return QString::fromStdString(ui_text(lang.toStdString(), "window", "about_text",
                                        {{"version", APP_VERSION},
                                         {"date", APP_VERSION_DATE.toString(Qt::ISODate).toStdString()},
                                         {"executable", executable_path.toStdString()}}));
}

QString tooltip_sentence_lines(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Only a full stop followed by white space ends a sentence, so "3.5" and a stop at the very
    // end stay as they are. The whole run of white space is swallowed, so "A.  B" gives "A.\nB"
    // and a text already split this way comes out unchanged.
    if (text[i] == '.' && i + 1 < text.size() && text[i + 1].isSpace()) {
      out += ".\n";
      while (i + 1 < text.size() && text[i + 1].isSpace()) ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace vemora::inspector

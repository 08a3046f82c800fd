// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/context/app_info.h"

namespace vemora::inspector {

QString about_title(const QString& lang) { return lang == "de" ? "Info" : "About"; }

QString about_text(const QString& lang, const QString& executable_path) {
  const bool de = lang == "de";
  return QString("Vemora\nVersion: ") + APP_VERSION + "\n" + (de ? "Versionsdatum: " : "Version date: ") +
         APP_VERSION_DATE.toString(Qt::ISODate) + "\n" + (de ? "Ausführbare Datei: " : "Executable: ") + executable_path;
}

QString tooltip_sentence_lines(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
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

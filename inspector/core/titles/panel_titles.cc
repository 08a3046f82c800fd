// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/titles/panel_titles.h"

#include <map>

#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {
namespace {

// Builds panel captions by appending looked-up texts to a base caption, leaving out a part whose
// value is absent. Words and phrases come from the "window" section through ui_text, so a missing
// text shows up as its key in the caption. Counts go through one helper that picks singular or
// plural.
QString text(const QString& lang, const char* key, const std::map<std::string, std::string>& values = {}) {
  return QString::fromStdString(ui_text(lang.toStdString(), "window", key, values));
}

// "{n} {word}": the word of `key` for one, of `key` + "s" for more.
QString counted(const QString& lang, int n, const std::string& key) {
  // Zero takes the plural as well: n = 0 with "title_opposition" looks up "title_oppositions".
  return QString::number(n) + " " + text(lang, (n == 1 ? key : key + "s").c_str());
}

}  // namespace

QString input_panel_title(const QString& base, const QString& lang, int observations, const QString& designation,
                          const std::optional<QDateTime>& issue_time_utc) {
  QString title = base;
  if (observations > 0) title += " (" + counted(lang, observations, "title_observation") + ")";
  // Appended without a space or bracket, so the text itself has to bring its leading separator;
  // the same holds for "title_issue".
  if (!designation.isEmpty()) title += text(lang, "title_object", {{"object", designation.toStdString()}});
  if (issue_time_utc)
    title += text(lang, "title_issue",
                  {{"time", issue_time_utc->toUTC().toString("yyyy-MM-dd HH:mm").toStdString()}});
  return title;
}

QString result_panel_title(const QString& base, const QString& lang, std::optional<int> valid_returns) {
  // No value means nothing to count, whereas a count of 0 is still shown in brackets.
  if (!valid_returns) return base;
  return base + " (" + counted(lang, *valid_returns, "title_valid_return") + ")";
}

QString table_panel_title(const QString& base, const QString& lang, std::optional<TableCounts> counts) {
  if (!counts) return base;
  return base + " (" + counted(lang, counts->oppositions, "title_opposition") + " / " +
         counted(lang, counts->objects, "title_object_count") + ")";
}

}  // namespace vemora::inspector

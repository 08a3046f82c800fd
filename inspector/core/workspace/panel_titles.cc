// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/workspace/panel_titles.h"

#include <map>

#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {
namespace {

std::string_view trim(std::string_view s) {
  auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  // A non-blank character is known to exist here, so this search cannot fail. The result is a view
  // into the caller's text, not a copy.
  auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

QString text(const QString& lang, const char* key, const std::map<std::string, std::string>& values = {}) {
  return QString::fromStdString(ui_text(lang.toStdString(), "window", key, values));
}

// "{n} {word}": the word of `key` for one, of `key` + "s" for more.
QString counted(const QString& lang, int n, const std::string& key) {
  // Zero takes the plural key as well.
  return QString::number(n) + " " + text(lang, (n == 1 ? key : key + "s").c_str());
}

}  // namespace

void TableRowCounter::add(std::string_view source, std::optional<int> opposition_no,
                          std::optional<int> opposition_index, std::string_view identified_as,
                          std::string_view iau_desig, std::string_view wamo_code) {
  if (source != "found") return;
  // The opposition number takes precedence; the index is used only for a row without a number.
  if (opposition_no) {
    oppositions_.insert(*opposition_no);
  } else if (opposition_index) {
    oppositions_.insert(*opposition_index);
  }
  // The first field that is not blank names the object. With a blank `identified_as` and an
  // `iau_desig` of " 2024 AB ", the key is "2024 AB" and `wamo_code` is not looked at. The break
  // keeps one row from adding several names, and a row with three blank fields can still add its
  // opposition.
  for (std::string_view field : {identified_as, iau_desig, wamo_code}) {
    const std::string_view key = trim(field);
    if (!key.empty()) {
      objects_.insert(key);
      break;
    }
  }
}

TableCounts TableRowCounter::counts() const {
  return {static_cast<int>(oppositions_.size()), static_cast<int>(objects_.size())};
}

QString input_panel_title(const QString& base, const QString& lang, int observations, const QString& designation,
                          const std::optional<QDateTime>& issue_time_utc) {
  QString title = base;
  if (observations > 0) title += " (" + counted(lang, observations, "title_observation") + ")";
  // No separator is added here, so any spacing before the designation has to come from the
  // looked-up text.
  if (!designation.isEmpty()) title += text(lang, "title_object", {{"object", designation.toStdString()}});
  // Conversion to UTC comes before formatting so that the "UT" label holds: 14:30 at +02:00 is
  // shown as 12:30 UT. In the pattern "MM" is the month and "mm" the minutes.
  if (issue_time_utc) title += " - Issue: " + issue_time_utc->toUTC().toString("yyyy-MM-dd HH:mm") + " UT";
  return title;
}

QString result_panel_title(const QString& base, const QString& lang, std::optional<int> valid_returns) {
  // No value means no count to show, while a value of 0 still gets its brackets, unlike the
  // observation count in the input title.
  if (!valid_returns) return base;
  return base + " (" + counted(lang, *valid_returns, "title_valid_return") + ")";
}

QString table_panel_title(const QString& base, const QString& lang, std::optional<TableCounts> counts) {
  if (!counts) return base;
  return base + " (" + counted(lang, counts->oppositions, "title_opposition") + " / " +
         counted(lang, counts->objects, "title_object_count") + ")";
}

}  // namespace vemora::inspector

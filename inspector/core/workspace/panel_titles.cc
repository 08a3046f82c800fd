// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/workspace/panel_titles.h"

namespace vemora::inspector {
namespace {

std::string_view trim(std::string_view s) {
  auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

QString counted(int n, const QString& one, const QString& many) {
  return QString::number(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void TableRowCounter::add(std::string_view source, std::optional<int> opposition_no,
                          std::optional<int> opposition_index, std::string_view identified_as,
                          std::string_view iau_desig, std::string_view wamo_code) {
  if (source != "found") return;
  if (opposition_no) {
    oppositions_.insert(*opposition_no);
  } else if (opposition_index) {
    oppositions_.insert(*opposition_index);
  }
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
  const bool de = lang == "de";
  QString title = base;
  if (observations > 0) {
    title += " (" + counted(observations, de ? "Beobachtung" : "observation", de ? "Beobachtungen" : "observations") +
             ")";
  }
  if (!designation.isEmpty()) title += (de ? " - Objekt: " : " - Object: ") + designation;
  if (issue_time_utc) title += " - Issue: " + issue_time_utc->toUTC().toString("yyyy-MM-dd HH:mm") + " UT";
  return title;
}

QString result_panel_title(const QString& base, const QString& lang, std::optional<int> valid_returns) {
  if (!valid_returns) return base;
  const bool de = lang == "de";
  return base + " (" +
         counted(*valid_returns, de ? "gültige Rückgabe" : "valid return", de ? "gültige Rückgaben" : "valid returns") +
         ")";
}

QString table_panel_title(const QString& base, const QString& lang, std::optional<TableCounts> counts) {
  if (!counts) return base;
  const bool de = lang == "de";
  return base + " (" + counted(counts->oppositions, de ? "Opposition" : "opposition", de ? "Oppositionen" : "oppositions") +
         " / " + counted(counts->objects, de ? "Objekt" : "object", de ? "Objekte" : "objects") + ")";
}

}  // namespace vemora::inspector

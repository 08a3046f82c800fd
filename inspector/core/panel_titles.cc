/*
 * Builds panel titles by appending counts, an object and an issue time to a base text from the
 * caller. The table title takes its numbers from a pass over the found rows that collects distinct
 * oppositions and distinct objects in two sets. Language is chosen in each title function: exactly
 * "de" gives German, and any other value gives English.
 */
#include "inspector/core/panel_titles.h"

#include <set>
#include <string_view>

namespace vemora::inspector {
namespace {

std::string trim(std::string_view s) {
  auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  auto last = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(first, last - first + 1));
}

// Only 1 takes the singular, so 0 reads as "0 observations".
QString counted(int n, const QString& one, const QString& many) {
  return QString::number(n) + " " + (n == 1 ? one : many);
}

}  // namespace

TableCounts count_table_rows(const std::vector<TitleRowKeys>& rows) {
  std::set<int> oppositions;
  std::set<std::string> objects;
  for (const auto& row : rows) {
    if (row.source != "found") continue;
    // The opposition number wins over the index, and both go into the same set. A row with neither
    // adds no opposition but can still add an object.
    if (row.opposition_no) {
      oppositions.insert(*row.opposition_no);
    } else if (row.opposition_index) {
      oppositions.insert(*row.opposition_index);
    }
    // The first field that is not blank after trimming names the object, and the break keeps a row
    // from adding more than one key.
    for (const std::string* field : {&row.identified_as, &row.iau_desig, &row.wamo_code}) {
      std::string key = trim(*field);
      if (!key.empty()) {
        objects.insert(key);
        break;
      }
    }
  }
  return {static_cast<int>(oppositions.size()), static_cast<int>(objects.size())};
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
  // An unset count differs from 0: it leaves the base title bare, while 0 gives "(0 valid
  // returns)".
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

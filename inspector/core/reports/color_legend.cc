// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/reports/color_legend.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>

#include "inspector/core/table/cell_values.h"
#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {

namespace {

std::string text(std::string_view lang, const char* key, const std::map<std::string, std::string>& values = {}) {
  return ui_text(lang, "reports", key, values);
}

}  // namespace

std::string color_legend_intro(std::string_view lang) { return text(lang, "legend_intro"); }

std::vector<LegendEntry> _opposition_color_legend_entries(const std::vector<WamoMatchRow>& rows,
                                                          const std::vector<int>& held, std::string_view lang) {
  // The indices are used below without a range check, so held may contain only valid positions in
  // rows.
  std::vector<int> listed = held;
  if (listed.empty())
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) listed.push_back(i);

  std::vector<LegendEntry> entries;
  // Built from all rows, not just the listed ones, so the choice between object and opposition
  // entries, and each object's colour index, stay the same whichever rows are held.
  const TableObjects objects(rows);
  if (objects.several()) {
    std::set<std::string> seen;
    for (int index : listed) {
      const WamoMatchRow& row = rows[static_cast<std::size_t>(index)];
      const std::string key = _table_object_key(row);
      // The first listed row of an object supplies the designation in its label; later rows with
      // the same key are skipped.
      if (!seen.insert(key).second) continue;
      entries.push_back({object_color(objects.color_index(key)),
                         text(lang, "legend_object", {{"object", _row_object_designation(row)}})});
    }
    if (entries.empty()) entries.push_back({NO_OPPOSITION_COLOR, "-"});
  } else {
    // Oppositions in order of first appearance, each with its earliest observation.
    std::vector<std::optional<int>> order;
    std::map<int, std::optional<UtcTime>> earliest;
    for (int index : listed) {
      const WamoMatchRow& row = rows[static_cast<std::size_t>(index)];
      const bool known = row.opposition_no.has_value();
      // Empty optionals compare equal, so all rows without an opposition number share one entry,
      // placed where the first of them appeared.
      if (std::find(order.begin(), order.end(), row.opposition_no) == order.end()) order.push_back(row.opposition_no);
      // The number is already in the order by now, so an opposition whose rows have no observation
      // time still gets an entry.
      if (!known || !row.observation_datetime) continue;
      auto& first = earliest[*row.opposition_no];
      if (!first || *row.observation_datetime < *first) first = row.observation_datetime;
    }
    for (const auto& number : order) {
      if (!number) {
        entries.push_back({NO_OPPOSITION_COLOR, text(lang, "legend_unknown")});
        continue;
      }
      std::string label = "Opposition " + std::to_string(*number);
      // For an opposition without any observation time this lookup inserts an empty value, and the
      // label keeps no year: "Opposition 3" instead of "Opposition 3 (2021)".
      if (const auto& first = earliest[*number]) {
        const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(*first)};
        label += " (" + std::to_string(static_cast<int>(date.year())) + ")";
      }
      entries.push_back({opposition_color(number), label});
    }
    // Only an empty rows vector leaves nothing listed here; the legend then still shows one colour
    // entry before the two fixed ones.
    if (entries.empty()) entries.push_back({NO_OPPOSITION_COLOR, text(lang, "legend_unknown")});
  }
  entries.push_back({WINNER_BACKGROUND_ON, text(lang, "legend_winner_blink")});
  entries.push_back({"#b7d7ff", text(lang, "legend_current_line")});
  return entries;
}

}  // namespace vemora::inspector

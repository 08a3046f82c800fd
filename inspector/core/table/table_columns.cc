// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/table/table_columns.h"

#include <algorithm>
#include <set>

#include "base/ascii_text.h"

namespace vemora::inspector {
namespace {

// Turns a stored or default choice of column ids into the list the table shows, with TABLE_COLUMNS
// as the one source of known ids and of their order. A stored JSON value is validated by
// normalize_display_columns, completed by resolve_display_columns and cut to the current context
// by columns_for_context, in that order. migrate_display_columns stands apart: it rewrites an
// older list and leaves the validation to the others. No state is shared between calls.
std::string trimmed(const std::string& s) { return std::string(ascii::trim_space(s)); }

std::vector<std::string> all_columns() {
  std::vector<std::string> ids;
  for (const auto& c : TABLE_COLUMNS) ids.emplace_back(c.id);
  return ids;
}

bool contains(const std::vector<std::string>& ids, std::string_view id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A missing anchor sends the id to the end, so it is added in either case.
void insert_after(std::vector<std::string>& ids, std::string_view anchor, const std::string& id) {
  auto it = std::find(ids.begin(), ids.end(), anchor);
  if (it == ids.end()) {
    ids.push_back(id);
  } else {
    ids.insert(it + 1, id);
  }
}

}  // namespace

bool is_table_column(std::string_view id) { return table_column_index(id) >= 0; }

int table_column_index(std::string_view id) {
  for (size_t i = 0; i < TABLE_COLUMNS.size(); ++i)
    if (id == TABLE_COLUMNS[i].id) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> default_table_display_columns() {
  std::vector<std::string> ids = all_columns();
  // "object" stays reachable through "#all" or a list that names it.
  ids.erase(std::remove(ids.begin(), ids.end(), "object"), ids.end());
  return ids;
}

std::vector<std::string> columns_for_context(const std::vector<std::string>& ids, const ColumnContext& context) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (const auto& id : ids) {
    // Of repeated ids the first keeps its place.
    if (!is_table_column(id) || !seen.insert(id).second) continue;
    if (id == "object_marker" && !context.several_objects) continue;
    if (id == "mpec_diff" && !context.mpec_issue_time_set) continue;
    out.push_back(id);
  }
  // With several objects the stripe always leads.
  auto marker = std::find(out.begin(), out.end(), "object_marker");
  // Rotating keeps the others in order: ra, object_marker, dec becomes object_marker, ra, dec.
  if (marker != out.end()) std::rotate(out.begin(), marker, marker + 1);
  return out;
}

std::optional<std::vector<std::string>> normalize_display_columns(const nlohmann::json& value) {
  if (value.is_string()) {
    if (trimmed(value.get<std::string>()) == "#all") return all_columns();
    return std::nullopt;
  }
  if (!value.is_array() || value.empty()) return std::nullopt;
  std::vector<std::string> ids;
  std::set<std::string> seen;
  for (const auto& item : value) {
    if (!item.is_string()) return std::nullopt;
    std::string id = trimmed(item.get<std::string>());
    if (id == "#all" && value.size() == 1) return all_columns();
    // Stricter than columns_for_context: one bad id rejects the whole choice, and
    // resolve_display_columns then falls back to the default set. "#all" inside a longer list ends
    // here too, as it is no column id.
    if (!is_table_column(id) || !seen.insert(id).second) return std::nullopt;
    ids.push_back(id);
  }
  return ids;
}

std::vector<std::string> resolve_display_columns(const nlohmann::json& value, const ColumnContext& context) {
  auto ids = normalize_display_columns(value);
  if (!ids) return columns_for_context(default_table_display_columns(), context);
  if (!contains(*ids, "delta")) {
    ids->push_back("delta");
    // Adding "delta" puts the whole list in table order: dec, ra becomes delta, ra, dec. A list
    // that already has it keeps its own order.
    std::sort(ids->begin(), ids->end(), [](const std::string& a, const std::string& b) {
      return table_column_index(a) < table_column_index(b);
    });
  }
  if (context.mpec_issue_time_set && !contains(*ids, "mpec_diff")) {
    auto delta = std::find(ids->begin(), ids->end(), "delta");
    if (delta != ids->end()) {
      ids->insert(delta + 1, "mpec_diff");
    } else {
      ids->insert(ids->begin() + std::min<size_t>(3, ids->size()), "mpec_diff");
    }
  }
  return columns_for_context(*ids, context);
}

nlohmann::json migrate_display_columns(const nlohmann::json& value, const nlohmann::json& widths) {
  if (!value.is_array()) return value;
  if (value.size() == 1 && value[0].is_string() && trimmed(value[0].get<std::string>()) == "#all") return value;
  std::vector<std::string> ids;
  for (const auto& item : value) {
    if (!item.is_string()) return value;
    ids.push_back(item.get<std::string>());
  }
  if (!contains(ids, "observation_night")) insert_after(ids, "submission_utc", "observation_night");
  if (!contains(ids, "discovery_margin")) insert_after(ids, "is_discovery", "discovery_margin");
  if (!widths.is_object()) return ids;
  // The columns after "reason" came later; one the widths do not name is
  // one the file's program did not know.
  std::vector<std::string> unknown;
  bool later = false;
  for (const std::string& id : default_table_display_columns()) {
    // Read before `later` is updated, so "reason" itself still counts as known; only ids behind it
    // need an entry in the widths.
    const bool known = !later || widths.contains(id);
    later = later || id == "reason";
    if (!known) {
      if (!contains(ids, id)) unknown.push_back(id);
      continue;
    }
    // A default column it knew but did not show: the choice is the user's.
    if (!contains(ids, id) && id != "object_marker" && id != "mpec_diff") return ids;
  }
  // Reached only when no known default column is missing, bar the two that depend on the context.
  // Widths that lack just obs_id and changed get those two appended in that order.
  ids.insert(ids.end(), unknown.begin(), unknown.end());
  return ids;
}

}  // namespace vemora::inspector

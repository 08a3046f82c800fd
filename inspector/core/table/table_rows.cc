// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/table/table_rows.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/ascii_text.h"
#include "engine/run/writers.h"
#include "inspector/core/table/identifier_cells.h"
#include "inspector/core/table/table_columns.h"

namespace vemora::inspector {
namespace {

// Turns match rows into what the table draws, sorts and exports. cell_text maps a column index and
// a row to its text; table_csv_text and the sort keys of several columns go through it, so they
// follow the display. Objects are told apart by their lower-cased designation, and TableObjects
// and TableIndex number them by first appearance, which picks their colors. Row numbers index
// `context.rows` throughout, also after filtering and sorting, so that vector must not change
// while lists of them are in use.
constexpr std::array<const char*, 10> OPPOSITION_COLORS{"#0047ff", "#008000", "#c00000", "#8b00c8", "#c06000",
                                                        "#c00070", "#007c90", "#004080", "#8a6a00", "#5a00b5"};
constexpr std::array<const char*, 12> OBJECT_COLORS{"#0066ff", "#00a650", "#ff9f00", "#c000ff", "#e00000", "#008c9e",
                                                    "#7a4a00", "#505050", "#80d000", "#ff4fa3", "#0040a0", "#a06000"};

long long micros(const UtcTime& t) { return t.time_since_epoch().count(); }

// rank orders first, then num, then text.
struct SortKey {
  // Keeps missing values apart from real ones, so that a missing number, stored as 0, does not mix
  // with a true 0.
  int rank = 0;
  double num = 0;
  std::string text;
  bool operator<(const SortKey& other) const {
    if (rank != other.rank) return rank < other.rank;
    if (num != other.num) return num < other.num;
    return text < other.text;
  }
};

// A missing time gets the lower rank and comes first in ascending order, the opposite of
// last_when_missing.
SortKey time_key(const std::optional<UtcTime>& t) {
  return t ? SortKey{1, static_cast<double>(micros(*t)), {}} : SortKey{0, 0, {}};
}

// Rows without a value sort after those with one.
template <typename T>
SortKey last_when_missing(const std::optional<T>& value) {
  return value ? SortKey{0, static_cast<double>(*value), {}} : SortKey{1, 0, {}};
}

// Each id in TABLE_COLUMNS has a branch here. A column added there without one would yield
// nullopt, and _sort_rows would then give its rows equal keys and leave them in their order within
// each object.
std::optional<SortKey> sort_key(std::string_view column, int index, const TableContext& context) {
  const WamoMatchRow& row = (*context.rows)[static_cast<std::size_t>(index)];
  if (column == "observation_utc") return time_key(row.observation_datetime);
  if (column == "submission_utc") return time_key(row.submitted_at);
  if (column == "observation_night") return SortKey{0, 0, row.observation_night};
  if (column == "delta") return last_when_missing(_delta_seconds(row));
  if (column == "mpec_diff") return last_when_missing(_mpec_diff_seconds(row, context.mpec_issue_time));
  if (column == "is_discovery") {
    // Invalid rows are 0, other rows 1 and discoveries 2, so a descending sort starts with the
    // discoveries; the code orders rows of equal rank.
    const int rank = _is_invalid_wamo_row(row) ? 0 : row.is_discovery ? 2 : 1;
    return SortKey{rank, 0, ascii::lower(_display_wamo_code(row))};
  }
  if (column == "object_marker" || column == "object") return SortKey{0, 0, ascii::lower(_row_object_designation(row))};
  if (column == "discovery_margin") {
    return last_when_missing(context.margins ? context.margins->_discovery_margin_seconds(row) : std::nullopt);
  }
  if (column == "ra") return SortKey{0, 0, _extract_coords_from_input(row).first};
  if (column == "dec") return SortKey{0, 0, _extract_coords_from_input(row).second};
  if (column == "wamo_code") return SortKey{0, 0, ascii::lower(_display_wamo_code(row))};
  // A missing number sorts as 0 here, not behind the others.
  if (column == "opposition_no") return SortKey{0, static_cast<double>(row.opposition_no.value_or(0)), {}};
  if (column == "elongation") return last_when_missing(row.observed_elongation_deg);
  if (column == "identified_as")
    return SortKey{0, 0, ascii::lower(row.identified_as.empty() ? row.iau_desig : row.identified_as)};
  if (column == "source") return SortKey{0, 0, row.source};
  if (column == "input_origin")
    return SortKey{0, 0, ascii::lower(cell_text(table_column_index("input_origin"), index, context))};
  if (column == "station") return SortKey{0, 0, ascii::lower(_extract_station_from_row(row))};
  if (column == "reason") return SortKey{0, 0, ascii::lower(_reason_text(row.reason, context.lang))};
  if (column == "published_in_mps") return SortKey{0, 0, ascii::lower(row.published_in_mps)};
  // These sort by the text on display, so for the translated cells the order can differ between
  // interface languages.
  if (column == "status_category" || column == "identifier" || column == "identifier_kind" || column == "obs_id")
    return SortKey{0, 0, ascii::lower(cell_text(table_column_index(column), index, context))};
  // Changed rows first, by when the change was seen; rows without a change last.
  if (column == "changed")
    return row.changed_at ? SortKey{0, static_cast<double>(micros(*row.changed_at)), _format_status_change(row, "en")}
                          : SortKey{1, 0, {}};
  return std::nullopt;
}

}  // namespace

const char* opposition_color(std::optional<int> opposition_no) {
  if (!opposition_no) return NO_OPPOSITION_COLOR;
  // The absolute value keeps the index within 0 to 9 for negative numbers. Colors repeat every ten
  // oppositions: 2 and 12 share one. The divisor must match the array's size.
  return OPPOSITION_COLORS[static_cast<std::size_t>(std::abs(*opposition_no) % 10)];
}

// As above with twelve colors: object 12 looks like object 0.
const char* object_color(int index) { return OBJECT_COLORS[static_cast<std::size_t>(std::abs(index) % 12)]; }

// Filters, groups and color lookups compare this key, so it must be built just as the keys in
// `index_by_key` are.
std::string _table_object_key(const WamoMatchRow& row) { return ascii::lower(_row_object_designation(row)); }

TableObjects::TableObjects(const std::vector<WamoMatchRow>& rows) {
  for (const auto& row : rows) {
    std::string label = _row_object_designation(row);
    std::string key = ascii::lower(label);
    // The number is taken before the option is appended, so `index_by_key` holds each key's
    // position in `options`. The map gets a copy of the key, which is why it can still be moved
    // below. Spellings that differ only in case are one object under the label seen first.
    if (index_by_key.emplace(key, static_cast<int>(options.size())).second)
      options.emplace_back(std::move(key), std::move(label));
  }
}

// Numbers the objects just as TableObjects does, but in the same pass also notes each row's
// object, so a caller need not build and look up its key again. Both loops must stay alike, or a
// row's color would depend on which of them numbered it.
TableIndex::TableIndex(const std::vector<WamoMatchRow>& rows) : margins(rows) {
  object_index_by_row.reserve(rows.size());
  for (const auto& row : rows) {
    std::string label = _row_object_designation(row);
    std::string key = ascii::lower(label);
    auto [it, added] = objects.index_by_key.emplace(key, static_cast<int>(objects.options.size()));
    if (added) objects.options.emplace_back(std::move(key), std::move(label));
    // `it` points to the entry whether it was just added or already there.
    object_index_by_row.push_back(it->second);
  }
}

int TableObjects::color_index(const std::string& key) const {
  auto it = index_by_key.find(key);
  // An unknown key falls back to 0 and so shares the first object's color.
  return it == index_by_key.end() ? 0 : it->second;
}

std::string cell_text(int column, int row_index, const TableContext& context, bool padded) {
  const WamoMatchRow& row = (*context.rows)[static_cast<std::size_t>(row_index)];
  // A column out of range, such as the -1 of table_column_index, becomes an empty id, matches no
  // branch and ends as "-". The row index is not checked.
  const std::string_view id = column >= 0 && column < static_cast<int>(TABLE_COLUMNS.size()) ? TABLE_COLUMNS[column].id : "";
  if (id == "object_marker") return context.several_objects ? OBJECT_MARKER_TEXT : "";
  if (id == "observation_utc") return _format_observation(row);
  if (id == "submission_utc") return _format_submission(row);
  if (id == "observation_night") return _format_observation_night(row);
  if (id == "delta") return _format_delta(row);
  if (id == "mpec_diff") return _format_mpec_diff(row, context.mpec_issue_time);
  if (id == "source") return row.source;
  if (id == "input_origin") {
    std::string origin = context.input_origin ? context.input_origin(row_index) : std::string();
    // Without an origin there is nothing for the suffix to qualify, so the dash stands alone.
    if (origin.empty() || origin == "-") return "-";
    return origin + identifier_origin_suffix(row, context.lang);
  }
  if (id == "object") return _row_object_designation(row);
  if (id == "wamo_code") return _display_wamo_code(row);
  if (id == "ra" || id == "dec") {
    const auto coords = _extract_coords_from_input(row);
    const std::string& value = id == "ra" ? coords.first : coords.second;
    // Padding only lines up the decimals on screen; the CSV export asks for the bare value.
    if (!padded) return value;
    return id == "ra" ? _align_decimal(value, context.padding.ra_pad, context.padding.ra_right_pad)
                      : _align_decimal(value, context.padding.dec_pad, context.padding.dec_right_pad);
  }
  if (id == "identified_as") {
    // The same preference as in sort_key, so that the column sorts by the value it shows.
    const std::string& value = row.identified_as.empty() ? row.iau_desig : row.identified_as;
    return value.empty() ? "-" : value;
  }
  if (id == "published_in_mps") return _display_published_mps(row);
  if (id == "station") return _extract_station_from_row(row);
  if (id == "opposition_no") return _format_opposition_no(row);
  if (id == "elongation") return _format_elongation(row.observed_elongation_deg);
  if (id == "is_discovery") return _discovery_display_value(row, context.lang);
  if (id == "discovery_margin") return context.margins ? context.margins->_discovery_margin_value(row) : "-";
  // An empty reason stays an empty cell, unlike the dash most other columns use.
  if (id == "reason") return row.reason.empty() ? std::string() : _reason_text(row.reason, context.lang);
  if (id == "status_category") return _format_status_category(row, context.lang);
  if (id == "identifier") return row.identifier.empty() ? "-" : row.identifier;
  if (id == "identifier_kind") return _format_identifier_kind(row.identifier_kind, context.lang);
  if (id == "obs_id") return row.obs_id.empty() ? "-" : row.obs_id;
  if (id == "changed") return _format_status_change(row, context.lang);
  return "-";
}

RowMarks _table_row_marks(const WamoMatchRow& row, const TableContext& context, const TableObjects& objects) {
  RowMarks marks;
  // One object's rows are told apart by opposition; with several, color is needed to tell the
  // objects apart.
  marks.color = context.several_objects ? object_color(objects.color_index(_table_object_key(row)))
                                        : opposition_color(row.opposition_no);
  // An invalid row is no winner even with its discovery flag set, in line with the ranks in
  // sort_key.
  marks.winner = row.is_discovery && !_is_invalid_wamo_row(row);
  marks.inferred = row.submission_inferred_from_observation;
  return marks;
}

std::vector<int> _sort_rows(std::vector<int> held, std::string_view column, bool descending,
                            const TableContext& context) {
  if (!is_table_column(column) || held.empty()) return held;
  // Keys are computed once per row, not per comparison.
  std::vector<SortKey> keys(context.rows->size());
  // The vector spans all rows so that a row number indexes it directly; only the entries of held
  // rows are filled and read.
  for (int index : held) keys[static_cast<std::size_t>(index)] = sort_key(column, index, context).value_or(SortKey{});

  std::unordered_map<std::string, int> group_of_key;
  std::vector<int> group(context.rows->size(), 0);
  for (int index : held) {
    // Groups are numbered by first appearance in `held`, so the column sorts rows only within
    // their object. Held rows of objects B, A, B get groups 0, 1, 0 and come out as both B rows,
    // then A, in either direction.
    auto [it, added] = group_of_key.emplace(_table_object_key((*context.rows)[static_cast<std::size_t>(index)]),
                                            static_cast<int>(group_of_key.size()));
    group[static_cast<std::size_t>(index)] = it->second;
  }
  std::stable_sort(held.begin(), held.end(), [&](int a, int b) {
    const int ga = group[static_cast<std::size_t>(a)], gb = group[static_cast<std::size_t>(b)];
    if (ga != gb) return ga < gb;
    const SortKey& ka = keys[static_cast<std::size_t>(a)];
    const SortKey& kb = keys[static_cast<std::size_t>(b)];
    // Descending swaps the operands instead of negating the result. Equal keys then still compare
    // as false both ways, which std::stable_sort requires, and keep their order. The swap also
    // brings rows without a value to the front of their group where ascending puts them last.
    return descending ? kb < ka : ka < kb;
  });
  return held;
}

std::vector<int> filter_rows_by_object(const std::vector<WamoMatchRow>& rows, const std::string& filter_key,
                                       const TableObjects& objects) {
  std::vector<int> out;
  out.reserve(rows.size());
  // As in _collect_rows_for_table, a key unknown to `objects` lets all rows through.
  const bool filtering = !filter_key.empty() && objects.index_by_key.count(filter_key) > 0;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!filtering || _table_object_key(rows[i]) == filter_key) out.push_back(static_cast<int>(i));
  return out;
}

std::string table_csv_text(const std::vector<std::string>& columns, const std::vector<int>& held,
                           const TableContext& context) {
  std::vector<int> indices;
  // An unknown id becomes -1: its header is still written and its cells read "-".
  for (const auto& id : columns) indices.push_back(table_column_index(id));
  std::string out;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (c > 0) out += ',';
    out += _csv_field(columns[c]);
  }
  out += "\r\n";
  for (int row : held) {
    for (std::size_t c = 0; c < indices.size(); ++c) {
      if (c > 0) out += ',';
      // Skipped only after the comma is written, so the marker's field stays empty and later cells
      // remain under their headers.
      if (columns[c] == "object_marker") continue;
      out += _csv_field(cell_text(indices[c], row, context, false));
    }
    out += "\r\n";
  }
  return out;
}

TableCounts _table_group_counts(const std::vector<WamoMatchRow>& rows) {
  TableRowCounter counter;
  for (const auto& row : rows)
    counter.add(row.source, row.opposition_no, row.opposition_index, row.identified_as, row.iau_desig, row.input_line,
                row.wamo_code);
  return counter.counts();
}

}  // namespace vemora::inspector

// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/table/cell_tooltip_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include <fmt/format.h>

#include "base/ascii_text.h"
#include "inspector/core/table/cell_values.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {
namespace {

// Builds the tooltips of table cells. _cell_tooltip_text() starts with the header's tooltip and
// the cell's value, then adds at most one column's explanation, taken from the row or from the
// context. The station summary and the margin explanations draw on many rows: the first counts
// rows per station, the second groups found rows by object around a reference winner.
// MarginExplainer does that grouping once in its constructor, so each tooltip needs just one
// group.
long long micros(const UtcTime& t) { return t.time_since_epoch().count(); }

// The keys of the unit words among the table texts: one, many.
struct Unit {
  // In seconds.
  double length;
  const char* one;
  const char* many;
};

// Longest first, because the search takes the first unit that fits. The year is 365.2425 days and
// the month a twelfth of it.
constexpr Unit UNITS[] = {
    {31556952, "unit_year", "unit_years"}, {2629746, "unit_month", "unit_months"},
    {86400, "unit_day", "unit_days"},      {3600, "unit_hour", "unit_hours"},
    {60, "unit_minute", "unit_minutes"},   {1, "unit_second", "unit_seconds"},
};

std::string text(std::string_view lang, std::string_view key, const std::map<std::string, std::string>& values = {}) {
  return ui_text(lang, "table", key, values);
}

// Skips empty lines and puts the break before a line, so the text gets no blank or trailing line.
void add_line(std::string& text, const std::string& line) {
  if (line.empty()) return;
  if (!text.empty()) text += '\n';
  text += line;
}

}  // namespace

std::string _format_margin_duration(double seconds, std::string_view lang) {
  // Written as a negated test so that NaN becomes zero along with negative values.
  if (!(seconds > 0)) seconds = 0;
  // Below one second no unit matches and seconds remain: 0.4 gives 0 seconds.
  const Unit* unit = &UNITS[std::size(UNITS) - 1];
  for (const Unit& candidate : UNITS) {
    if (seconds >= candidate.length) {
      unit = &candidate;
      break;
    }
  }
  // std::nearbyint rounds in the default mode, which sends halves to the even number.
  const double number = std::nearbyint(seconds / unit->length);
  // Decided after rounding: 4800 s is 1.33 hours and reads as one hour, while 5400 s is 1.5 and
  // reads as 2 hours. 9000 s is 2.5 and also gives 2. The unit is not chosen again, so 3599 s
  // reads as 60 minutes.
  const bool one = number == 1;
  return fmt::format("{:.0f} {}", number, text(lang, one ? unit->one : unit->many));
}

std::string _source_value_tooltip(std::string_view value, std::string_view lang) {
  const std::string key = ascii::lower(trim_text(value));
  // Only these four values have a text; anything else gives an empty string, which add_line()
  // drops.
  for (const char* source : {"found", "not_found", "malformed", "error"})
    if (key == source) return text(lang, "source_" + key);
  return {};
}

std::string _format_station_date(const WamoMatchRow& row) {
  // The observation time is preferred, and the submission time stands in for it.
  const auto time = row.observation_datetime ? row.observation_datetime : row.submitted_at;
  if (!time) return {};
  const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(*time)};
  // Fixed width with the year first, so comparing two of these strings compares their dates.
  return fmt::format("{:04d}{:02d}{:02d}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()));
}

std::string _station_summary_tooltip(const std::vector<WamoMatchRow>& rows, const ObservatoryCodes& names,
                                     std::string_view lang) {
  // Once any row was found, only found rows count; otherwise all rows do, so the tooltip still
  // lists stations.
  const bool any_found = std::any_of(rows.begin(), rows.end(), [](const WamoMatchRow& r) { return r.source == "found"; });
  struct Station {
    long long count = 0;
    std::string earliest;
    std::string latest;
  };
  std::map<std::string, Station> stations;
  for (const auto& row : rows) {
    if (any_found && row.source != "found") continue;
    const std::string shown = trim_text(_extract_station_from_row(row));
    if (shown.empty() || shown == "-") continue;
    // Upper case merges spellings, so "m22" and "M22" share one count.
    Station& station = stations[ascii::upper(shown)];
    // Counted before the date is checked: a row without a date adds to the count but not to the
    // period.
    ++station.count;
    const std::string date = _format_station_date(row);
    if (date.empty()) continue;
    if (station.earliest.empty() || date < station.earliest) station.earliest = date;
    if (station.latest.empty() || date > station.latest) station.latest = date;
  }
  if (stations.empty()) return {};

  std::vector<std::pair<std::string, const Station*>> order;
  order.reserve(stations.size());
  // The pointers refer to entries of `stations`, which must not be changed from here on.
  for (const auto& [code, station] : stations) order.emplace_back(code, &station);
  // The map is ordered by code, so a stable sort by count keeps codes ascending on ties.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.second->count > b.second->count; });

  std::string summary = text(lang, "stations_by_count");
  const std::size_t shown = std::min(order.size(), MAX_TOOLTIP_STATIONS);
  for (std::size_t i = 0; i < shown; ++i) {
    const auto& [code, station] = order[i];
    std::string label = code;
    if (auto name = names.find(code); name != names.end() && !trim_text(name->second).empty())
      label += " - " + trim_text(name->second);
    // A station with no dated row shows "-"; one with a single date shows it twice, as in
    // 20240105-20240105.
    const std::string period = station->earliest.empty() ? "-" : station->earliest + "-" + station->latest;
    summary += "\n" + text(lang, "station_count",
                           {{"station", label}, {"n", std::to_string(station->count)}, {"period", period}});
  }
  if (order.size() > MAX_TOOLTIP_STATIONS) summary += "\n...";
  return summary;
}

// Keeps pointers to the rows, so the vector must outlive the explainer and must not reallocate
// meanwhile.
MarginExplainer::MarginExplainer(const std::vector<WamoMatchRow>& rows) {
  for (const auto& row : rows) {
    if (row.source != "found") continue;
    const auto time = _candidate_time_for_margin(row);
    if (!time) continue;
    Group& group = groups_[_object_key_for_margin(row)];
    group.candidates.push_back({micros(*time), &row});
    // The earliest winner is the reference; the first one on equal times.
    if (row.is_discovery && (!group.reference_winner || micros(*time) < group.winner_time)) {
      group.reference_winner = &row;
      group.winner_time = micros(*time);
    }
  }
}

std::string MarginExplainer::_discovery_margin_tooltip(const WamoMatchRow& row, std::string_view lang) const {
  const auto time = _candidate_time_for_margin(row);
  if (!time) return {};
  const auto found = groups_.find(_object_key_for_margin(row));
  // Without a reference winner there is nothing to measure from, so no text is given.
  if (found == groups_.end() || !found->second.reference_winner) return {};
  const Group& group = found->second;
  const WamoMatchRow& winner = *group.reference_winner;
  const std::string reference = fmt::format("{}; Obs {}; Sub {}", _extract_station_from_row(winner),
                                            _format_observation(winner), _format_submission(winner));
  const long long t = micros(*time);

  if (row.is_discovery) {
    std::optional<long long> nearest;
    for (const Candidate& other : group.candidates) {
      // The row recognises itself by address, so callers must pass the element of the original
      // vector. A copy would meet its original at distance 0.
      if (other.row == &row) continue;
      // The nearest candidate may lie on either side in time: with others 3 h earlier and 2 h
      // later, the distance is 2 h.
      const long long d = std::llabs(other.time - t);
      if (!nearest || d < *nearest) nearest = d;
    }
    if (!nearest) return text(lang, "margin_won_alone");
    const std::string d = _format_margin_duration(static_cast<double>(*nearest) / 1e6, lang);
    return text(lang, "margin_won", {{"distance", d}, {"reference", reference}});
  }

  // Positive when this row is later than the reference winner.
  const long long difference = t - group.winner_time;
  const std::string d = _format_margin_duration(std::abs(static_cast<double>(difference)) / 1e6, lang);
  const std::string reason = ascii::lower(row.reason);
  // The reason may be in English or German, so both wordings are searched for.
  const bool loser = reason.find("losing candidate") != std::string::npos || reason.find("verlierer") != std::string::npos;
  // A row marked as losing but earlier than the reference winner gets the neutral text below.
  if (loser && difference >= 0) {
    return text(lang, "margin_lost", {{"distance", d}, {"reference", reference}});
  }
  return text(lang, "margin_no_candidate", {{"distance", d}, {"reference", reference}});
}

std::string format_issue_time(const UtcTime& time) {
  const auto day = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day date{day};
  // Cuts the seconds off without rounding: 12:34:59 becomes 12:34.
  const std::chrono::hh_mm_ss clock{std::chrono::floor<std::chrono::minutes>(time - day)};
  return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d} UT", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                     clock.minutes().count());
}

std::string _cell_tooltip_text(std::string_view column, std::string_view header_tooltip, std::string_view value,
                               const WamoMatchRow* row, const CellTooltipContext& context) {
  const std::string_view lang = context.lang;
  const std::string shown = trim_text(value);
  // This local hides the helper of the same name, which is why the calls below are written
  // inspector::text.
  std::string text(header_tooltip);
  if (!shown.empty()) text += "\n" + shown;

  // The summary is a callback invoked only for station cells, so other cells do not pay for it.
  if (column == "station" && row != nullptr && context.station_summary) {
    add_line(text, context.station_summary());
  } else if (column == "source") {
    add_line(text, _source_value_tooltip(shown, context.lang));
  } else if (column == "is_discovery" && row != nullptr && context.margins != nullptr) {
    add_line(text, context.margins->_discovery_margin_tooltip(*row, context.lang));
  } else if (column == "mpec_diff") {
    if (context.mpec_issue_time) add_line(text, "MPEC-Issue: " + format_issue_time(*context.mpec_issue_time));
    // substr(0, 1) also works on an empty value, where it yields an empty string.
    if (shown.substr(0, 1) == "!") {
      add_line(text, inspector::text(lang, "mpec_diff_unusual"));
    }
  } else if (column == "discovery_margin" && shown.substr(0, 1) == "!") {
    add_line(text, inspector::text(lang, "margin_markers"));
  } else if (column == "submission_utc" && row != nullptr && row->submission_inferred_from_observation) {
    add_line(text, inspector::text(lang, "submission_fallback"));
  } else if (column == "status_category" && row != nullptr) {
    // The sentence the category was read from.
    add_line(text, trim_text(row->status_decoded));
  } else if (column == "identifier" && row != nullptr && !row->ack_submission_id.empty()) {
    add_line(text, inspector::text(lang, "acknowledged_in",
                                   {{"submission", row->ack_submission_id}, {"ack", trim_text(row->ack_line)}}));
  } else if (column == "elongation" && row != nullptr) {
    const std::string missing = ascii::lower(shown);
    // The reason is added only when the cell shows no elongation.
    if (missing.empty() || missing == "-" || missing == "n/a") add_line(text, trim_text(row->reason));
  }
  return text;
}

}  // namespace vemora::inspector

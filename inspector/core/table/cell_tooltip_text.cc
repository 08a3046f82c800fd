// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/table/cell_tooltip_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include <fmt/format.h>

#include "inspector/core/table/cell_values.h"
#include "inspector/core/text/text_lines.h"

namespace vemora::inspector {
namespace {

bool german(std::string_view lang) { return lang == "de"; }

long long micros(const UtcTime& t) { return t.time_since_epoch().count(); }

struct Unit {
  double length;
  const char* en_one;
  const char* en_many;
  const char* de_one;
  const char* de_many;
};

constexpr Unit UNITS[] = {
    {31556952, "year", "years", "Jahr", "Jahre"},          {2629746, "month", "months", "Monat", "Monate"},
    {86400, "day", "days", "Tag", "Tage"},                 {3600, "hour", "hours", "Stunde", "Stunden"},
    {60, "minute", "minutes", "Minute", "Minuten"},        {1, "second", "seconds", "Sekunde", "Sekunden"},
};

void add_line(std::string& text, const std::string& line) {
  if (line.empty()) return;
  if (!text.empty()) text += '\n';
  text += line;
}

}  // namespace

std::string _format_margin_duration(double seconds, std::string_view lang) {
  if (!(seconds > 0)) seconds = 0;
  const Unit* unit = &UNITS[std::size(UNITS) - 1];
  for (const Unit& candidate : UNITS) {
    if (seconds >= candidate.length) {
      unit = &candidate;
      break;
    }
  }
  // std::nearbyint rounds in the default mode, which sends halves to the even number.
  const double number = std::nearbyint(seconds / unit->length);
  const bool one = number == 1;
  const char* word = german(lang) ? (one ? unit->de_one : unit->de_many) : (one ? unit->en_one : unit->en_many);
  return fmt::format("{:.0f} {}", number, word);
}

std::string _source_value_tooltip(std::string_view value, std::string_view lang) {
  struct Explanation {
    const char* value;
    const char* en;
    const char* de;
  };
  static constexpr Explanation EXPLANATIONS[] = {
      {"found", "WAMO found a return value for this obs80 line.",
       "WAMO hat zu dieser obs80-Zeile eine Rückgabe gefunden."},
      {"not_found", "WAMO accepted the line but found no match.",
       "WAMO hat die Zeile akzeptiert, aber keinen Treffer gefunden."},
      {"malformed", "WAMO or the parser considers the line formally problematic.",
       "WAMO oder der Parser hält die Zeile für formal problematisch."},
      {"error", "The query or analysis produced an error.", "Bei der Abfrage oder Auswertung gab es einen Fehler."},
  };
  const std::string key = lower_ascii_text_copy(trim_text(value));
  for (const auto& e : EXPLANATIONS)
    if (key == e.value) return german(lang) ? e.de : e.en;
  return {};
}

std::string _format_station_date(const WamoMatchRow& row) {
  const auto time = row.observation_datetime ? row.observation_datetime : row.submitted_at;
  if (!time) return {};
  const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(*time)};
  return fmt::format("{:04d}{:02d}{:02d}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()));
}

std::string _station_summary_tooltip(const std::vector<WamoMatchRow>& rows, const ObservatoryCodes& names,
                                     std::string_view lang) {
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
    Station& station = stations[upper_ascii_text(shown)];
    ++station.count;
    const std::string date = _format_station_date(row);
    if (date.empty()) continue;
    if (station.earliest.empty() || date < station.earliest) station.earliest = date;
    if (station.latest.empty() || date > station.latest) station.latest = date;
  }
  if (stations.empty()) return {};

  std::vector<std::pair<std::string, const Station*>> order;
  order.reserve(stations.size());
  for (const auto& [code, station] : stations) order.emplace_back(code, &station);
  // The map is ordered by code, so a stable sort by count keeps codes ascending on ties.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.second->count > b.second->count; });

  std::string text = german(lang) ? "Stationen nach Beobachtungsanzahl:" : "Stations by observation count:";
  const std::size_t shown = std::min(order.size(), MAX_TOOLTIP_STATIONS);
  for (std::size_t i = 0; i < shown; ++i) {
    const auto& [code, station] = order[i];
    std::string label = code;
    if (auto name = names.find(code); name != names.end() && !trim_text(name->second).empty())
      label += " - " + trim_text(name->second);
    const std::string period = station->earliest.empty() ? "-" : station->earliest + "-" + station->latest;
    text += fmt::format(fmt::runtime(german(lang) ? "\n{}: {} Beobachtungen ({})" : "\n{}: {} observations ({})"), label,
                        station->count, period);
  }
  if (order.size() > MAX_TOOLTIP_STATIONS) text += "\n...";
  return text;
}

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
  if (found == groups_.end() || !found->second.reference_winner) return {};
  const Group& group = found->second;
  const WamoMatchRow& winner = *group.reference_winner;
  const std::string reference = fmt::format("{}; Obs {}; Sub {}", _extract_station_from_row(winner),
                                            _format_observation(winner), _format_submission(winner));
  const long long t = micros(*time);
  const bool de = german(lang);

  if (row.is_discovery) {
    std::optional<long long> nearest;
    for (const Candidate& other : group.candidates) {
      if (other.row == &row) continue;
      const long long d = std::llabs(other.time - t);
      if (!nearest || d < *nearest) nearest = d;
    }
    if (!nearest) return de ? "Gewonnen: kein weiterer Kandidat." : "Won: no other candidate.";
    const std::string d = _format_margin_duration(static_cast<double>(*nearest) / 1e6, lang);
    return fmt::format(fmt::runtime(de ? "Knappheit: gewonnen mit {} Abstand zum nächsten Kandidaten. Referenz: {}."
                                        : "Margin: won by {} against the next candidate. Reference: {}."),
                       d, reference);
  }

  const long long difference = t - group.winner_time;
  const std::string d = _format_margin_duration(std::abs(static_cast<double>(difference)) / 1e6, lang);
  const std::string reason = lower_ascii_text_copy(row.reason);
  const bool loser = reason.find("losing candidate") != std::string::npos || reason.find("verlierer") != std::string::npos;
  if (loser && difference >= 0) {
    return fmt::format(fmt::runtime(de ? "Knappheit: verloren mit {} Abstand zum Winner. Referenz: {}."
                                        : "Margin: lost by {} against the winner. Reference: {}."),
                       d, reference);
  }
  return fmt::format(fmt::runtime(de ? "Zeitabstand zum Winner: {}. Referenz: {}. Diese Zeile war kein regulärer Winner-Kandidat."
                                      : "Time distance to winner: {}. Reference: {}. This row was not a regular winner candidate."),
                     d, reference);
}

std::string format_issue_time(const UtcTime& time) {
  const auto day = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss clock{std::chrono::floor<std::chrono::minutes>(time - day)};
  return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d} UT", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                     clock.minutes().count());
}

std::string _cell_tooltip_text(std::string_view column, std::string_view header_tooltip, std::string_view value,
                               const WamoMatchRow* row, const CellTooltipContext& context) {
  const bool de = german(context.lang);
  const std::string shown = trim_text(value);
  std::string text(header_tooltip);
  if (!shown.empty()) text += "\n" + shown;

  if (column == "station" && row != nullptr && context.station_summary) {
    add_line(text, context.station_summary());
  } else if (column == "source") {
    add_line(text, _source_value_tooltip(shown, context.lang));
  } else if (column == "is_discovery" && row != nullptr && context.margins != nullptr) {
    add_line(text, context.margins->_discovery_margin_tooltip(*row, context.lang));
  } else if (column == "mpec_diff") {
    if (context.mpec_issue_time) add_line(text, "MPEC-Issue: " + format_issue_time(*context.mpec_issue_time));
    if (shown.substr(0, 1) == "!") {
      add_line(text, de ? "!: Die Differenz ist negativ oder ungewöhnlich groß; bitte MPEC-Issue und Submission prüfen."
                        : "!: The difference is negative or unusually large; check MPEC issue time and submission time.");
    }
  } else if (column == "discovery_margin" && shown.substr(0, 1) == "!") {
    add_line(text, de ? "Marker: !!! unter 1 Minute, !! unter 10 Minuten, ! unter 10 Stunden Abstand zum Winner."
                      : "Markers: !!! below 1 minute, !! below 10 minutes, ! below 10 hours against the winner.");
  } else if (column == "submission_utc" && row != nullptr && row->submission_inferred_from_observation) {
    add_line(text, de ? "Ersatzwert: WAMO nennt kein Einsendedatum; das Beobachtungsdatum wird verwendet."
                      : "Fallback value: WAMO has no submission date; the observation date is used.");
  } else if (column == "elongation" && row != nullptr) {
    const std::string missing = lower_ascii_text_copy(shown);
    if (missing.empty() || missing == "-" || missing == "n/a") add_line(text, trim_text(row->reason));
  }
  return text;
}

}  // namespace vemora::inspector

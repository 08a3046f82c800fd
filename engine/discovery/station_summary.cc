// SPDX-License-Identifier: BSD-3-Clause
#include "engine/discovery/station_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>

#include "base/ascii_text.h"
#include "engine/discovery/loser_distance.h"
#include "engine/discovery/nights.h"
#include "engine/formats/obs80.h"

namespace vemora {
namespace {

using ascii::trim_space;

// Builds, for each object, one row per opposition and station that tells when the station observed
// and reported and how it fared in the race for the credit. Discovery groups create the first
// objects; unmatched rows and X-year lines then join them by the key of their input line, or open
// new ones. Each entry collects row indices and set-aside lines and is then reduced to times,
// nights, delays and a standing against the object's decisive window. Objects, entries and rows
// refer to each other by index, so the order of gathering matters. The text helpers word the
// results.
std::vector<std::string> tokens_of(std::string_view line) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && ascii::is_space(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !ascii::is_space(line[i])) ++i;
    if (i > start) tokens.emplace_back(line.substr(start, i - start));
  }
  return tokens;
}

// The row's own field comes first, then the station read from its input line, then "-", so the
// result is never empty and can serve as part of an entry's key.
std::string row_station(const WamoMatchRow& row) {
  const std::string_view station = trim_space(row.station);
  if (!station.empty()) return std::string(station);
  const std::string from_line = _extract_station_from_obs80(row.input_line);
  return from_line.empty() ? std::string("-") : from_line;
}

// Outer parentheses are stripped, so "(433)" gives "433". A field that is blank or just "-" passes
// the turn to the next one, and an empty result lets gather_objects try the next row of the group.
std::string designation_of(const WamoMatchRow& row) {
  for (const std::string* field : {&row.identified_as, &row.iau_desig}) {
    std::string_view value = trim_space(*field);
    while (!value.empty() && (value.front() == '(' || value.front() == ')')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == '(' || value.back() == ')')) value.remove_suffix(1);
    if (!value.empty() && value != "-") return std::string(value);
  }
  return {};
}

// A line set aside before WAMO: what the summary needs of it, read without
// the parser's side effects.
struct SetAsideLine {
  std::string object_key;
  std::string station;
  // Without a time the line still counts as an observation, but it adds no night and no first
  // observation.
  std::optional<UtcTime> observed;
};

// One future row of the summary. A station has several entries under an object when its rows
// belong to different oppositions, or when some of them have none.
struct Entry {
  std::size_t object = 0;
  std::optional<int> opposition_no;
  std::string station;
  std::vector<std::size_t> rows;
  std::vector<const SetAsideLine*> x_year;
};

struct ObjectBuild {
  ObjectStationSummary summary;
  // Indices into the run's rows. Stays empty for an object that was opened by an unmatched row or
  // an X-year line.
  std::vector<std::size_t> found_rows;
};

// Good for one build() only: the summaries are moved out of objects_, and the gathered entries and
// indexes are not reset.
class SummaryBuilder {
 public:
  SummaryBuilder(const std::vector<WamoMatchRow>& rows, const StationSummaryOptions& options)
      : rows_(rows), options_(options) {}

  std::vector<ObjectStationSummary> build() {
    // Has to run before gather_entries, which reads the found rows from objects_ and looks up the
    // remaining lines in the key index filled here.
    gather_objects();
    gather_entries();
    std::vector<ObjectStationSummary> out;
    out.reserve(objects_.size());
    for (auto& object : objects_) out.push_back(std::move(object.summary));
    // out has the size and order of objects_, so the object index of an entry is still valid after
    // the move.
    for (const Entry& entry : entries_) out[entry.object].stations.push_back(summarise(entry, out[entry.object]));
    for (auto& object : out) sort_stations(object.stations);
    return out;
  }

 private:
  void gather_objects() {
    for (const DiscoveryGroup& group : _find_discovery_groups(rows_)) {
      ObjectBuild object;
      object.summary.object = group.key;
      object.found_rows = group.rows;
      for (std::size_t i : group.rows) {
        // The first row with a usable designation names the object; if none has one, the group key
        // below takes its place.
        if (object.summary.designation.empty()) object.summary.designation = designation_of(rows_[i]);
        // The first row of a key wins, as the evaluation's grouping keeps the first group.
        object_of_input_key_.try_emplace(_input_object_key(rows_[i].input_line), objects_.size());
      }
      if (object.summary.designation.empty()) object.summary.designation = group.key;
      object.summary.window = decisive_window_bounds(rows_, group.rows);
      if (object.summary.window) {
        // The winner is an index into all rows of the run, not into the rows of this group.
        const WamoMatchRow& winner = rows_[object.summary.window->winner];
        object.summary.winner_station = row_station(winner);
        object.summary.ready_station = object.summary.window->ready_station;
      }
      objects_.push_back(std::move(object));
    }
  }

  std::size_t object_for_input_key(const std::string& key) {
    // The current size is the index the new object will get, so the push_back below must happen
    // whenever the key was inserted. Lines with an empty key all share one object, shown as "-" if
    // it is opened here.
    auto [it, inserted] = object_of_input_key_.try_emplace(key, objects_.size());
    if (inserted) {
      ObjectBuild object;
      object.summary.object = key.empty() ? std::string("-") : key;
      object.summary.designation = object.summary.object;
      objects_.push_back(std::move(object));
    }
    return it->second;
  }

  // The reference points into entries_ and may dangle after the next call that adds an entry, so
  // callers use it at once and do not keep it.
  Entry& entry_for(std::size_t object, std::optional<int> opposition_no, const std::string& station) {
    // has_value is part of the key so that an unknown opposition does not merge with an opposition
    // numbered 0.
    const auto key = std::make_tuple(object, opposition_no.has_value(), opposition_no.value_or(0), station);
    auto [it, inserted] = entry_of_.try_emplace(key, entries_.size());
    if (inserted) entries_.push_back(Entry{object, opposition_no, station, {}, {}});
    return entries_[it->second];
  }

  void gather_entries() {
    for (std::size_t o = 0; o < objects_.size(); ++o) {
      for (std::size_t i : objects_[o].found_rows) entry_for(o, rows_[i].opposition_no, row_station(rows_[i])).rows.push_back(i);
    }
    // Rows WAMO did not match have no opposition and join their object by
    // the designation of their line.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      // Found rows enter through their discovery groups above; taking them here as well would
      // count the grouped ones twice.
      if (rows_[i].source == "found") continue;
      const std::size_t object = object_for_input_key(_input_object_key(rows_[i].input_line));
      entry_for(object, std::nullopt, row_station(rows_[i])).rows.push_back(i);
    }
    for (const std::string& line : options_.input_lines) {
      if (!is_likely_upload_obs80_line(line) || !is_xyyyy_observation_line(line)) continue;
      const std::string station = _extract_station_from_obs80(line);
      set_aside_.push_back(SetAsideLine{_input_object_key(line), station.empty() ? std::string("-") : station,
                                        _parse_obs80_datetime(tokens_of(line), line)});
    }
    // Pointers into set_aside_ are taken only after the loop above has filled it, since a further
    // push_back could move its elements.
    for (const SetAsideLine& line : set_aside_) {
      entry_for(object_for_input_key(line.object_key), std::nullopt, line.station).x_year.push_back(&line);
    }
  }

  std::optional<std::chrono::year_month_day> night_of(std::string_view station,
                                                      const std::optional<UtcTime>& time) const {
    // A given function replaces the process-wide longitudes completely, so they are not loaded on
    // its account.
    if (options_.station_night) return options_.station_night(station, time);
    return _station_observation_night(station, time);
  }

  std::string night_label(const WamoMatchRow& row) const {
    // summarise compares nights as text, so a night carried by the row equals a computed one only
    // if it has the same ten-character date form.
    if (!row.observation_night.empty()) return row.observation_night;
    const auto night = night_of(row.station, row.observation_datetime);
    return night ? _format_time_iso(std::chrono::sys_days{*night}).substr(0, 10) : std::string();
  }

  // True exactly when out_reason gives no reason. The two hold the same conditions, so a change to
  // one has to be made in the other.
  bool competed(const WamoMatchRow& row) const {
    return row.source == "found" && row.wamo_code_is_valid && _candidate_time(row).has_value() &&
           !_is_too_late(row, options_.max_submission_delay_years) && _is_observable(row);
  }

  // The first check that fails names the reason: a late row with a wrong code reports only the
  // wrong code.
  std::optional<OutReason> out_reason(const WamoMatchRow& row) const {
    if (row.source == "malformed") return OutReason::malformed;
    if (row.source == "error") return OutReason::wamo_error;
    if (row.source != "found") return OutReason::no_match;
    if (!row.wamo_code_is_valid) return OutReason::wrong_code;
    if (!_candidate_time(row)) return OutReason::no_time;
    if (_is_too_late(row, options_.max_submission_delay_years)) return OutReason::late;
    if (!_is_observable(row)) return OutReason::elongation;
    return std::nullopt;
  }

  // Reduces an entry to one row. The best outcome decides the standing: the winner row makes the
  // station won, otherwise a single competing row makes it lost or competed, and only a station
  // with neither is out.
  StationSummaryRow summarise(const Entry& entry, const ObjectStationSummary& object) const {
    StationSummaryRow out;
    out.opposition_no = entry.opposition_no;
    out.station = entry.station;
    out.rows = entry.rows;
    out.observations = entry.rows.size() + entry.x_year.size();
    const std::optional<DecisiveWindowBounds>& window = object.window;
    // Keeps the minimum; an absent time never replaces a known one.
    const auto earlier = [](std::optional<UtcTime>& kept, const std::optional<UtcTime>& time) {
      if (time && (!kept || *time < *kept)) kept = time;
    };
    // Holds each night once, however many rows or X-year lines fall into it.
    std::set<std::string> nights;
    std::vector<double> delays;
    // Ordered by the enum, not by the rows: a late row followed by a malformed one still reads
    // "malformed, late".
    std::set<OutReason> reasons;
    bool won = false;
    bool any_competed = false;
    for (std::size_t i : entry.rows) {
      const WamoMatchRow& row = rows_[i];
      earlier(out.first_observation, row.observation_datetime);
      earlier(out.first_submission, row.submitted_at);
      out.satellite = out.satellite || row.is_satellite;
      // Both window bounds are inclusive. A row before the window begins still adds its night, but
      // only one inside the window and in the winner's opposition makes the station a contender.
      if (window && row.observation_datetime && *row.observation_datetime <= window->end) {
        const std::string night = night_label(row);
        if (!night.empty()) nights.insert(night);
        if (row.opposition_no == window->opposition_no && *row.observation_datetime >= window->begin) {
          out.contender = true;
        }
      }
      if (row.submitted_at && row.observation_datetime && !row.submission_inferred_from_observation) {
        // The tick count is divided by 1e6 to get seconds from microseconds. A submission dated
        // before its observation counts as a delay of zero.
        delays.push_back(std::max(0.0, static_cast<double>((*row.submitted_at - *row.observation_datetime).count()) / 1e6));
      }
      if (window && i == window->winner) won = true;
      if (competed(row)) {
        any_competed = true;
        if (row.loser_distance_seconds &&
            (!out.loser_distance_seconds || *row.loser_distance_seconds < *out.loser_distance_seconds)) {
          out.loser_distance_seconds = row.loser_distance_seconds;
        }
      } else if (const auto reason = out_reason(row)) {
        reasons.insert(*reason);
      }
    }
    for (const SetAsideLine* line : entry.x_year) {
      earlier(out.first_observation, line->observed);
      if (window && line->observed && *line->observed <= window->end) {
        const auto night = night_of(line->station, line->observed);
        if (night) nights.insert(_format_time_iso(std::chrono::sys_days{*night}).substr(0, 10));
      }
      // X-year lines never set any_competed, so a station that has nothing else is out. If another
      // of its rows competed, the reason is dropped below.
      reasons.insert(OutReason::x_year);
    }
    // Zero means that no dated night was found up to the window's end; absent means that the
    // object has no winner.
    if (window) out.nights_before_ready = static_cast<int>(nights.size());
    if (!delays.empty()) {
      std::sort(delays.begin(), delays.end());
      // Delays of 10, 20 and 40 give index 1 and a median of 20; with a fourth of 60 the index is
      // 2 and the median (20 + 40) / 2 = 30.
      const std::size_t middle = delays.size() / 2;
      out.median_delay_seconds =
          delays.size() % 2 == 1 ? delays[middle] : (delays[middle - 1] + delays[middle]) / 2;
    }
    if (won) {
      out.standing = StationStanding::won;
    } else if (any_competed) {
      out.standing = window ? StationStanding::lost : StationStanding::competed;
    } else {
      out.standing = StationStanding::out;
      out.out_reasons.assign(reasons.begin(), reasons.end());
    }
    // The distance was collected before the standing was known, so the winner, and a station whose
    // object has no winner, give it up here.
    if (out.standing != StationStanding::lost) out.loser_distance_seconds.reset();
    return out;
  }

  static void sort_stations(std::vector<StationSummaryRow>& stations) {
    const auto opposition_order = [](const StationSummaryRow& row) {
      // The fallback is larger than a 32-bit int can hold, which puts an unknown opposition behind
      // the numbered ones.
      return row.opposition_no ? static_cast<long long>(*row.opposition_no) : (1LL << 40);
    };
    // Absent times sort last.
    const auto time_key = [](const std::optional<UtcTime>& time) { return time.value_or(LATEST_TIME_SENTINEL); };
    std::stable_sort(stations.begin(), stations.end(), [&](const StationSummaryRow& a, const StationSummaryRow& b) {
      // Opposition and station together are unique within an object, so the station name settles
      // any tie and the order does not depend on how the entries were gathered.
      return std::make_tuple(opposition_order(a), time_key(a.first_submission), time_key(a.first_observation),
                             std::string_view(a.station)) <
             std::make_tuple(opposition_order(b), time_key(b.first_submission), time_key(b.first_observation),
                             std::string_view(b.station));
    });
  }

  const std::vector<WamoMatchRow>& rows_;
  const StationSummaryOptions& options_;
  std::vector<ObjectBuild> objects_;
  // Several keys can lead to one object, when the input lines of its group carry different ones.
  std::unordered_map<std::string, std::size_t> object_of_input_key_;
  std::vector<Entry> entries_;
  std::map<std::tuple<std::size_t, bool, int, std::string>, std::size_t> entry_of_;
  std::vector<SetAsideLine> set_aside_;
};

}  // namespace

std::string_view out_reason_text(OutReason reason) {
  // There is no default case, so compilers that check enum switches can warn when a new reason has
  // no text.
  switch (reason) {
    case OutReason::no_match: return "no WAMO match";
    case OutReason::malformed: return "malformed";
    case OutReason::wamo_error: return "WAMO error";
    case OutReason::x_year: return "X year";
    case OutReason::wrong_code: return "wrong WAMO code";
    case OutReason::no_time: return "no time";
    case OutReason::late: return "late";
    case OutReason::elongation: return "elongation";
  }
  return "";
}

std::vector<ObjectStationSummary> build_station_summary(const std::vector<WamoMatchRow>& rows,
                                                        const StationSummaryOptions& options) {
  // The builder keeps references to both arguments but lives only for this expression, so a
  // temporary options object is fine.
  return SummaryBuilder(rows, options).build();
}

std::string station_standing_text(const StationSummaryRow& row) {
  std::string text;
  switch (row.standing) {
    case StationStanding::won: text = "won"; break;
    case StationStanding::lost:
      text = row.loser_distance_seconds ? "lost by " + format_loser_distance(row.loser_distance_seconds) : "lost";
      break;
    case StationStanding::competed: text = "competed, no winner"; break;
    case StationStanding::out:
      text = "out";
      for (std::size_t i = 0; i < row.out_reasons.size(); ++i) {
        text.append(i == 0 ? ": " : ", ");
        text.append(out_reason_text(row.out_reasons[i]));
      }
      break;
  }
  if (row.satellite) text.append(" (satellite)");
  return text;
}

std::string format_delay(std::optional<double> seconds) {
  // Infinities and NaN are treated like an absent delay; negative values are raised to zero on the
  // next line.
  if (!seconds || !std::isfinite(*seconds)) return "-";
  const double s = std::max(0.0, *seconds);
  char buf[32];
  if (s < 60) {
    // Floored because "%.0f" rounds: 59.9 s would otherwise read "60 s" while still in the seconds
    // branch.
    std::snprintf(buf, sizeof buf, "%.0f s", std::floor(s));
  } else if (s < 3600) {
    std::snprintf(buf, sizeof buf, "%.0f min", std::floor(s / 60));
  } else if (s < 48 * 3600) {
    // Hours run up to two days, so 129600 s reads "36.0 h" and not "1.5 d".
    std::snprintf(buf, sizeof buf, "%.1f h", s / 3600);
  } else if (s < 365.2425 * 86400) {
    std::snprintf(buf, sizeof buf, "%.1f d", s / 86400);
  } else {
    // The divisor equals the limit of the branch above, so the first value shown in years is "1.0
    // y".
    std::snprintf(buf, sizeof buf, "%.1f y", s / (365.2425 * 86400));
  }
  return buf;
}

}  // namespace vemora

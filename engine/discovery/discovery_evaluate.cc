// SPDX-License-Identifier: BSD-3-Clause
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <thread>
#include <tuple>

#include <fmt/format.h>

#include "base/ascii_text.h"
#include "engine/discovery/discovery.h"
#include "engine/discovery/discovery_detail.h"
#include "engine/formats/geometry.h"
#include "engine/discovery/nights.h"

namespace vemora {
namespace {

using discovery_detail::OppositionOutcome;
using Night = std::optional<std::chrono::year_month_day>;

// Groups each object's rows into oppositions, looks in each for observations on two separate
// nights, and takes the earliest observable candidate as that opposition's winner. Rows are
// changed in place: evaluate_object clears the old results and stores the nights,
// number_oppositions fills the slots, and evaluate_opposition narrows the candidates, writing
// reasons wherever it stops without a winner. An object with at least one winner then goes through
// complete_object. The summary lines gather across all objects, and finish_empty_reasons has to
// come last because it fills the reasons the earlier steps left empty.
constexpr std::size_t PROGRESS_EVERY_OBJECTS = 25;
constexpr std::size_t YIELD_EVERY_OBJECTS = 100;

std::string night_label(const std::chrono::year_month_day& night) {
  std::string label;
  discovery_detail::append_date(label, night);
  return label;
}

// Makes " g96 " and "G96" the same station wherever stations are grouped or compared for nights.
// The winner's order compares the raw text instead.
std::string normalized_station(std::string_view station) {
  return ascii::upper(ascii::trim_space(station));
}

// A satellite window and a ground night never compare equal, so the two
// always count as two nights.
struct NightKey {
  bool satellite = false;
  // Empty for a ground night unless count_same_night_different_stations is set. Two stations
  // observing on the same date then share one key and count as one night; with the setting on they
  // have two keys and count as two.
  std::string station;
  long long value = 0;  // days since 1970 for a night, the window number for a satellite
  auto operator<=>(const NightKey&) const = default;
};

// One candidate of an opposition with what the rules need of it, computed once.
struct Candidate {
  // A position in the run's rows, while the indexes passed between the steps below are positions
  // in the vector of candidates. The two must not be mixed.
  std::size_t row = 0;
  // timed_candidates drops a row without a time, so the later steps dereference this without
  // checking.
  std::optional<UtcTime> time;
  UtcTime tie_time{};
  bool late = false;
  bool observable = false;
  // Stays empty when the candidate is not observable or no night can be derived. Such a candidate
  // adds nothing to the night count, but an observable one can still win.
  std::optional<NightKey> night_key;
  std::string night_label;
  Night ground_night;
};

// Serves one run. It holds references to the rows and the settings, so both must outlive it, and
// the row vector must not be resized while positions into it are in use.
class DiscoveryEvaluator {
 public:
  // A negative delay limit becomes 0, which switches the late rule off.
  DiscoveryEvaluator(std::vector<WamoMatchRow>& rows, const DiscoverySettings& settings)
      : rows_(rows), settings_(settings), delay_limit_(std::max(0.0, settings.max_submission_delay_years)) {}

  std::vector<std::string> run() {
    const std::vector<DiscoveryGroup> groups = _find_discovery_groups(rows_);
    // Sized by all rows rather than by the current object, so a row position indexes it directly.
    observation_nights_.assign(rows_.size(), std::nullopt);
    notify_progress(settings_.progress_callback, {{"event", std::string("analysis_start")},
                                                  {"rows", static_cast<long long>(rows_.size())},
                                                  {"objects", static_cast<long long>(groups.size())}});
    for (std::size_t i = 0; i < groups.size(); ++i) {
      report_progress(i + 1, groups.size());
      evaluate_object(groups[i]);
    }
    discovery_detail::finish_empty_reasons(rows_);
    // A member is not moved by a plain return, so the move is spelled out. It leaves the evaluator
    // without its summary.
    return std::move(summary_);
  }

 private:
  void report_progress(std::size_t index, std::size_t count) {
    // The index counts from 1. With 60 objects, events go out at 1, 25, 50 and 60, so the first
    // and last object are reported whatever the count.
    if (settings_.progress_callback && (index == 1 || index % PROGRESS_EVERY_OBJECTS == 0 || index == count)) {
      notify_progress(settings_.progress_callback, {{"event", std::string("analysis_progress")},
                                                    {"object_index", static_cast<long long>(index)},
                                                    {"object_count", static_cast<long long>(count)},
                                                    {"rows", static_cast<long long>(rows_.size())}});
      // No pause after the event: the window polls its queue on its own
      // thread, and a millisecond per 25 objects only made long runs longer.
    } else if (index % YIELD_EVERY_OBJECTS == 0) {
      // Every 100th object is also a 25th, so with a callback set the branch above takes it. This
      // yield is reached only in runs without a callback.
      std::this_thread::yield();
    }
  }

  Night station_night(std::string_view station, const std::optional<UtcTime>& time) const {
    // A given function replaces the default entirely: when it returns no night, the process-wide
    // longitudes are not tried.
    if (settings_.station_night) return settings_.station_night(station, time);
    return _station_observation_night(station, time);
  }

  // Orders by candidate time, then tie time, then station, then input line. Two candidates with
  // the same time are thus split by the tie time, and the texts only decide when both times agree.
  // A missing time would sort last through the sentinel.
  bool winner_key_less(const Candidate& a, const Candidate& b) const {
    const WamoMatchRow& ra = rows_[a.row];
    const WamoMatchRow& rb = rows_[b.row];
    const UtcTime ta = a.time.value_or(LATEST_TIME_SENTINEL);
    const UtcTime tb = b.time.value_or(LATEST_TIME_SENTINEL);
    return std::tie(ta, a.tie_time, ra.station, ra.input_line) < std::tie(tb, b.tie_time, rb.station, rb.input_line);
  }

  void evaluate_object(const DiscoveryGroup& group) {
    for (std::size_t index : group.rows) {
      WamoMatchRow& row = rows_[index];
      // Results of an earlier evaluation on the same rows would otherwise survive on rows that do
      // not win this time.
      row.loser_distance_seconds.reset();
      row.discovery_ready_at.reset();
      row.discovery_ready_nights.clear();
      row.discovery_ready_same_night_multi_station = false;
      const Night night = station_night(row.station, row.observation_datetime);
      // Kept for assign_night_keys, which reads it instead of deriving the night a second time.
      observation_nights_[index] = night;
      row.observation_night.clear();
      if (night) discovery_detail::append_date(row.observation_night, *night);
    }
    std::vector<OppositionOutcome> oppositions = number_oppositions(group);
    bool any_winner = false;
    for (OppositionOutcome& opposition : oppositions) {
      evaluate_opposition(group.key, opposition);
      any_winner = any_winner || opposition.has_winner;
    }
    // Called once all oppositions are evaluated, because the choice is made among them. Without a
    // winner in any of them, the reasons written by the explaining steps stand.
    if (any_winner) discovery_detail::complete_object(rows_, group, oppositions, delay_limit_, summary_);
  }

  // Oppositions open from the first time of each, not from the previous time,
  // so a slow drift of 200-day steps still splits every 300 days.
  std::vector<OppositionOutcome> number_oppositions(const DiscoveryGroup& group) {
    std::vector<double> times;
    times.reserve(group.rows.size());
    for (std::size_t index : group.rows) {
      const auto& jd = rows_[index].opposition_time_jd;
      // A NaN would break the ordering std::sort relies on, so only finite times take part.
      if (jd && std::isfinite(*jd)) times.push_back(*jd);
    }
    std::sort(times.begin(), times.end());
    std::vector<double> starts;
    for (double jd : times) {
      // With a limit of 300 days, times 0, 200, 400 and 600 give the starts 0 and 400: 200 is
      // within the limit of 0, 400 is beyond it, and 600 is only 200 after the new start. A gap of
      // exactly the limit does not split.
      if (starts.empty() || jd - starts.back() > OPPOSITION_REOPENING_DAYS) starts.push_back(jd);
    }
    // The extra slot at the end collects rows without a usable time. Its number stays empty, and
    // it is dropped below when no row landed there.
    std::vector<OppositionOutcome> oppositions(starts.size() + 1);
    for (std::size_t k = 0; k < starts.size(); ++k) oppositions[k].number = static_cast<int>(k + 1);
    for (std::size_t index : group.rows) {
      WamoMatchRow& row = rows_[index];
      std::size_t slot = starts.size();
      row.opposition_no.reset();
      if (row.opposition_time_jd && std::isfinite(*row.opposition_time_jd)) {
        // The last start not later than the row's time. With starts 0 and 400, a time of 400 gives
        // upper_bound position 2, slot 1 and opposition 2. The subtraction cannot go below zero,
        // because the smallest time is itself a start.
        slot = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), *row.opposition_time_jd) -
                                        starts.begin()) -
               1;
        row.opposition_no = static_cast<int>(slot + 1);
      }
      oppositions[slot].rows.push_back(index);
    }
    if (oppositions.back().rows.empty()) oppositions.pop_back();
    for (OppositionOutcome& opposition : oppositions) opposition.label = discovery_detail::opposition_label(opposition.number);
    return oppositions;
  }

  // The steps of one opposition: its timed candidates, who of them was late
  // or observable, the nights they were seen on, then the first two nights
  // and the winner. Each step that leaves no winner explains it to every row.
  void evaluate_opposition(const std::string& object, OppositionOutcome& opposition) {
    std::vector<Candidate> timed = timed_candidates(opposition);
    if (timed.empty()) {
      explain_no_timetag(object, opposition);
      return;
    }
    std::size_t observable_count = 0;
    const std::size_t late_count = mark_late_and_observable(timed, observable_count);
    if (observable_count == 0) {
      explain_nothing_observable(object, opposition, timed, late_count);
      return;
    }
    assign_night_keys(timed);
    std::vector<std::size_t> representatives = night_representatives(timed);
    if (representatives.size() < 2) {
      explain_single_night(object, opposition, timed, late_count);
      return;
    }
    choose_winner(opposition, timed, std::move(representatives));
  }

  std::vector<Candidate> timed_candidates(const OppositionOutcome& opposition) const {
    std::vector<Candidate> timed;
    timed.reserve(opposition.rows.size());
    for (std::size_t index : opposition.rows) {
      const WamoMatchRow& row = rows_[index];
      // Left out without a reason being written here. If no candidate is timed at all,
      // explain_no_timetag covers the row; otherwise that is left to the later steps.
      if (discovery_detail::is_wrong_code(row)) continue;
      Candidate candidate;
      candidate.row = index;
      candidate.time = _candidate_time(row);
      if (!candidate.time) continue;
      candidate.tie_time = _observation_tie_time(row);
      timed.push_back(candidate);
    }
    return timed;
  }

  void explain_no_timetag(const std::string& object, const OppositionOutcome& opposition) {
    const std::optional<int> k = opposition.number;
    const std::string& label = opposition.label;
    for (std::size_t index : opposition.rows) {
      WamoMatchRow& row = rows_[index];
      // A reason that is already there is kept; only empty ones are filled.
      if (!row.reason.empty()) continue;
      row.reason = discovery_detail::is_wrong_code(row)
                       ? std::string(discovery_detail::WRONG_CODE_REASON)
                       : _build_discovery_reason(std::nullopt, row.station, "", k, true, std::nullopt);
    }
    summary_.push_back(fmt::format("{} / {}: no valid observation timetag for discovery comparison", object, label));
  }

  // Returns how many were late; observable_count gets how many are observable.
  std::size_t mark_late_and_observable(std::vector<Candidate>& timed, std::size_t& observable_count) {
    std::size_t late_count = 0;
    for (Candidate& candidate : timed) {
      WamoMatchRow& row = rows_[candidate.row];
      candidate.late = _is_too_late(row, delay_limit_);
      if (candidate.late) {
        ++late_count;
        row.reason = _late_submission_reason(_submission_delay_years(row).value_or(0.0), delay_limit_);
      }
      // A late candidate counts as not observable whatever its elongation, so the later steps need
      // to test only this flag to leave late ones out.
      candidate.observable = !candidate.late && _is_observable(row);
      if (candidate.observable) ++observable_count;
    }
    return late_count;
  }

  void explain_nothing_observable(const std::string& object, const OppositionOutcome& opposition,
                                  const std::vector<Candidate>& timed, std::size_t late_count) {
    const std::optional<int> k = opposition.number;
    const std::string& label = opposition.label;
    for (const Candidate& candidate : timed) {
      // These rows already carry their late reason from mark_late_and_observable.
      if (candidate.late) continue;
      WamoMatchRow& row = rows_[candidate.row];
      row.reason.clear();
      discovery_detail::append_discovery_reason(row.reason, candidate.time, row.station, "losing candidate", k,
                                                false, row.observed_elongation_deg);
    }
    // With three timed candidates, three late ones give the first message. Two late and one not
    // observable give the second.
    if (late_count == timed.size()) {
      summary_.push_back(fmt::format("{} / {}: every timed candidate submitted too late (object 433 rule, limit {:g} years)",
                                     object, label, delay_limit_));
    } else {
      summary_.push_back(fmt::format("{} / {}: no candidate observable (elongation < 30°)", object, label));
    }
  }

  // One candidate per night key, the earliest by the winner's order.
  std::vector<std::size_t> night_representatives(const std::vector<Candidate>& timed) const {
    std::map<NightKey, std::size_t> representative_of_key;
    std::vector<std::size_t> representatives;  // positions in timed, in order of first appearance
    for (std::size_t c = 0; c < timed.size(); ++c) {
      if (!timed[c].observable || !timed[c].night_key) continue;
      // The map stores a position in representatives, taken before the push below. For nights A,
      // B, A with the third candidate earlier than the first, the list goes from 0, 1 to 2, 1: the
      // slot is replaced and no night is added.
      auto [it, inserted] = representative_of_key.try_emplace(*timed[c].night_key, representatives.size());
      if (inserted) {
        representatives.push_back(c);
      } else if (winner_key_less(timed[c], timed[representatives[it->second]])) {
        representatives[it->second] = c;
      }
    }
    return representatives;
  }

  void explain_single_night(const std::string& object, const OppositionOutcome& opposition,
                            const std::vector<Candidate>& timed, std::size_t late_count) {
    const std::optional<int> k = opposition.number;
    const std::string& label = opposition.label;
    const std::string late_text =
        late_count > 0
            ? fmt::format("MPC criterion: Opposition has only 1 station-local night observed after late-submission "
                          "filter; other observations of the same opposition were submitted too late (object 433 "
                          "rule, limit {:g} years)",
                          delay_limit_)
            : std::string();
    for (const Candidate& candidate : timed) {
      WamoMatchRow& row = rows_[candidate.row];
      if (late_count > 0) {
        // Replaces the individual late reasons too, so all timed rows of the opposition carry the
        // same explanation.
        row.reason = late_text;
      } else {
        row.reason.clear();
        // The last argument makes room for the separator and status appended below: 2 + 9 = 11
        // bytes for a status of nine bytes, 0 for an empty one.
        discovery_detail::append_discovery_reason(row.reason, candidate.time, row.station, "insufficient_nights", k,
                                                  candidate.observable, row.observed_elongation_deg,
                                                  row.status_decoded.empty() ? 0 : 2 + row.status_decoded.size());
      }
      if (!row.status_decoded.empty()) row.reason.append("; ").append(row.status_decoded);
    }
    summary_.push_back(fmt::format("{} / {}: only 1 station-local night observed, no winner yet", object, label));
  }

  void choose_winner(OppositionOutcome& opposition, const std::vector<Candidate>& timed,
                     std::vector<std::size_t>&& representatives) {
    // Needs at least two representatives, which evaluate_opposition has checked. After sorting,
    // the second is the earliest candidate on a different night key from the first, and its time
    // is when the opposition became ready. For nights first reached at 10:00, 12:00 and 11:00,
    // that is 11:00.
    std::stable_sort(representatives.begin(), representatives.end(),
                     [&](std::size_t a, std::size_t b) { return winner_key_less(timed[a], timed[b]); });
    const Candidate& first = timed[representatives[0]];
    const Candidate& ready = timed[representatives[1]];
    opposition.ready_row = ready.row;
    opposition.ready_time = *ready.time;
    opposition.same_night = same_night_pair(first, ready);
    // The decisive window later splits this text at the "; ", so the separator and the order of
    // the two parts have to stay.
    opposition.ready_details = decisive_night_text(first) + "; " + decisive_night_text(ready);

    // The size stands for none yet. The search covers every observable candidate, not just the
    // representatives, so one without a night key can win. Being strict, the comparison keeps the
    // earlier one in run order on a complete tie.
    std::size_t winner = timed.size();
    for (std::size_t c = 0; c < timed.size(); ++c) {
      if (!timed[c].observable) continue;
      if (winner == timed.size() || winner_key_less(timed[c], timed[winner])) winner = c;
    }
    const UtcTime winner_time = *timed[winner].time;
    // The winner counts itself, so only a count above 1 means that another candidate shared its
    // time.
    const auto same_time = std::count_if(timed.begin(), timed.end(), [&](const Candidate& candidate) {
      return candidate.observable && *candidate.time == winner_time;
    });
    opposition.tie_note = same_time > 1 ? "; tie-break: same submission time, earliest observation date wins" : "";

    // The winner and loser reasons of this opposition are not written here: an
    // opposition with a winner always sends its object through the winner step,
    // which rewrites the reason of every row of such an opposition.
    opposition.has_winner = true;
    opposition.winner = timed[winner].row;
    opposition.winner_time = winner_time;
  }

  // Satellites have no local night: a station's observations group into
  // 12-hour windows, each opened by the first observation after the last one.
  void assign_night_keys(std::vector<Candidate>& timed) {
    std::map<std::string, std::vector<std::size_t>> satellite_by_station;
    for (std::size_t c = 0; c < timed.size(); ++c) {
      Candidate& candidate = timed[c];
      if (!candidate.observable) continue;
      const WamoMatchRow& row = rows_[candidate.row];
      if (row.is_satellite) {
        // Without an observation time there is no place in a window, so the candidate gets no
        // night key.
        if (!row.observation_datetime) continue;
        std::string station = normalized_station(row.station);
        if (station.empty()) station = "UNKNOWN";
        satellite_by_station[station].push_back(c);
        continue;
      }
      // The stored night belongs to the observation time. A row without one falls back to the
      // night of its candidate time.
      candidate.ground_night = row.observation_datetime ? observation_nights_[candidate.row]
                                                        : station_night(row.station, candidate.time);
      if (!candidate.ground_night) continue;
      NightKey key;
      key.value = std::chrono::sys_days{*candidate.ground_night}.time_since_epoch().count();
      if (settings_.count_same_night_different_stations) key.station = normalized_station(row.station);
      candidate.night_key = std::move(key);
      candidate.night_label = night_label(*candidate.ground_night);
    }
    for (auto& [station, members] : satellite_by_station) {
      // The windows below are cut in a single pass, which works only in ascending time.
      std::stable_sort(members.begin(), members.end(),
                       [&](std::size_t a, std::size_t b) { return timed[a].tie_time < timed[b].tie_time; });
      long long window = 0;
      UtcTime window_start{};
      for (std::size_t c : members) {
        const UtcTime at = timed[c].tie_time;
        // Window 0 means none is open yet, so the first observation opens number 1. For
        // observations at 0, 5, 12 and 20 hours, the one at 12 opens number 2, since exactly 12
        // hours is enough, and the one at 20 stays in it.
        if (window == 0 || at - window_start >= std::chrono::seconds(SATELLITE_WINDOW_SECONDS)) {
          ++window;
          window_start = at;
        }
        // The station is part of the key here whatever the settings say, so windows numbered 1 of
        // two satellites count as two nights.
        timed[c].night_key = NightKey{true, station, window};
        timed[c].night_label =
            fmt::format("satellite-window {} #{} from {}", station, window, format_iso_time(window_start));
      }
    }
  }

  bool same_night_pair(const Candidate& a, const Candidate& b) const {
    // Without the setting two keys cannot share a ground date, so there is no such pair to report.
    if (!settings_.count_same_night_different_stations) return false;
    const WamoMatchRow& ra = rows_[a.row];
    const WamoMatchRow& rb = rows_[b.row];
    if (ra.is_satellite || rb.is_satellite) return false;
    if (!a.ground_night || !b.ground_night || *a.ground_night != *b.ground_night) return false;
    return normalized_station(ra.station) != normalized_station(rb.station);
  }

  std::string decisive_night_text(const Candidate& candidate) const {
    const WamoMatchRow& row = rows_[candidate.row];
    return fmt::format("{} {} {}", candidate.night_label, row.station.empty() ? "unknown station" : row.station,
                       format_iso_time(*candidate.time));
  }

  // The caller's rows, written in place. Positions stay valid because the evaluation changes rows
  // but does not add or remove them here.
  std::vector<WamoMatchRow>& rows_;
  const DiscoverySettings& settings_;
  const double delay_limit_;
  std::vector<std::string> summary_;
  std::vector<Night> observation_nights_;  // by row position, for the rows of the current object
};

}  // namespace

std::vector<std::string> evaluate_discovery(std::vector<WamoMatchRow>& rows, const DiscoverySettings& settings) {
  return DiscoveryEvaluator(rows, settings).run();
}

// Leaves station_night empty, so nights come from the process-wide station longitudes.
std::vector<std::string> _evaluate_discovery(std::vector<WamoMatchRow>& rows, double max_submission_delay_years,
                                             bool count_same_night_different_stations,
                                             const ProgressCallback& progress_callback) {
  DiscoverySettings settings;
  settings.max_submission_delay_years = max_submission_delay_years;
  settings.count_same_night_different_stations = count_same_night_different_stations;
  settings.progress_callback = progress_callback;
  return evaluate_discovery(rows, settings);
}

}  // namespace vemora

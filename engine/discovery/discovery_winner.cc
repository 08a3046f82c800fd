// SPDX-License-Identifier: BSD-3-Clause
#include <algorithm>
#include <limits>
#include <tuple>

#include <fmt/format.h>

#include "base/split_pass.h"
#include "engine/discovery/discovery.h"
#include "engine/discovery/discovery_detail.h"

namespace vemora {
namespace {

using discovery_detail::OppositionOutcome;

// The wording matters to the stale check: mentions_winner does not match "wins", so this note
// alone does not make a loser look like a leftover winner.
constexpr std::string_view TIE_BREAK_NOTE = "; final tie-break: same submission time, earliest observation date wins";

std::string loser_status(std::optional<int> discovery_no, std::optional<int> opposition_no) {
  // The distance is given only when both numbers are known and this opposition is later. Discovery
  // in 3 and a row in 5 give "the 2. opposition", while the discovery opposition itself and older
  // ones get the plain text.
  if (discovery_no && opposition_no && *opposition_no > *discovery_no) {
    return fmt::format("losing candidate (the {}. opposition after discovery opposition)", *opposition_no - *discovery_no);
  }
  return "losing candidate";
}

// status is the loser status of the row's opposition, worked out once per opposition.
void mark_final_loser(WamoMatchRow& row, std::optional<int> opposition_no, std::string_view status,
                      double delay_limit_years) {
  // The checks run from the strongest ground to the weakest: a wrong code hides lateness, and
  // lateness hides the ordinary comparison text. These early returns leave is_discovery alone,
  // since complete_object has already cleared it for the whole group.
  if (discovery_detail::is_wrong_code(row)) {
    row.reason = discovery_detail::WRONG_CODE_REASON;
    return;
  }
  if (_is_too_late(row, delay_limit_years)) {
    row.reason = _late_submission_reason(_submission_delay_years(row).value_or(0.0), delay_limit_years);
    return;
  }
  const std::optional<UtcTime> time = _candidate_time(row);
  // With no time to compare, the row keeps whatever reason it had.
  if (!time) return;
  row.is_discovery = false;
  row.reason.clear();
  discovery_detail::append_discovery_reason(row.reason, time, row.station, status, opposition_no, _is_observable(row),
                                            row.observed_elongation_deg, discovery_detail::loser_notes_size(row));
  discovery_detail::append_loser_notes(row.reason, row);
}

// The opposition whose candidates first covered two nights is the discovery
// opposition, even when an older one holds an earlier observation.
const OppositionOutcome& discovery_opposition(const std::vector<WamoMatchRow>& rows,
                                              const std::vector<OppositionOutcome>& oppositions) {
  const OppositionOutcome* best = nullptr;
  // The tuple compares from left to right, so each later entry matters only when all earlier ones
  // are equal. Opposition 5, ready on 3 March, beats opposition 2, ready on 1 April. A missing
  // number sorts after any int, and std::cref avoids copying the station for each comparison.
  auto key = [&](const OppositionOutcome& o) {
    const WamoMatchRow& winner = rows[o.winner];
    return std::make_tuple(o.ready_time, o.winner_time, _observation_tie_time(winner), std::cref(winner.station),
                           o.number ? static_cast<long long>(*o.number) : std::numeric_limits<long long>::max());
  };
  for (const OppositionOutcome& opposition : oppositions) {
    if (!opposition.has_winner) continue;
    if (best == nullptr || key(opposition) < key(*best)) best = &opposition;
  }
  // At least one opposition must have has_winner set, because best is dereferenced without a
  // check. On fully equal keys the one listed first stays.
  return *best;
}

std::string elongation_text(const std::optional<double>& elongation) {
  return elongation ? fmt::format("{:.1f}", *elongation) : std::string("n/a");
}

std::string spaced_iso_time(UtcTime value) {
  std::string text = format_iso_time(value);
  // Index 10 is the T that follows a ten-character date, which holds for years 0 to 9999.
  text[10] = ' ';
  return text;
}

std::string shown_station(const std::string& station, std::string_view fallback) {
  return station.empty() ? std::string(fallback) : station;
}

void mark_cleanup_loser(WamoMatchRow& row, const WamoMatchRow* chosen) {
  row.is_discovery = false;
  const std::optional<UtcTime> time = _candidate_time(row);
  // A row without a time cannot be compared with the kept winner, so it gets a fixed text with no
  // tie-break or loser notes.
  if (!time) {
    row.reason = "MPC criterion: losing candidate after final single-winner cleanup";
    return;
  }
  row.reason.clear();
  discovery_detail::append_discovery_reason(row.reason, time, row.station, "losing candidate", row.opposition_no,
                                            _is_observable(row), row.observed_elongation_deg,
                                            TIE_BREAK_NOTE.size() + discovery_detail::loser_notes_size(row));
  // The note is added only for a real tie, with the same opposition and the same candidate time as
  // the kept row. Two unknown opposition numbers compare as equal here.
  if (chosen != nullptr && row.opposition_no == chosen->opposition_no && time == _candidate_time(*chosen)) {
    row.reason.append(TIE_BREAK_NOTE);
  }
  discovery_detail::append_loser_notes(row.reason, row);
}

// Every reason of the run is searched, so only places holding a w are compared.
bool mentions_winner(std::string_view reason) {
  constexpr std::string_view REST = "inner";
  for (const char first : {'w', 'W'}) {
    for (std::size_t at = reason.find(first); at != std::string_view::npos; at = reason.find(first, at + 1)) {
      const std::string_view rest = reason.substr(at + 1, REST.size());
      // The length check is needed because std::equal runs over rest alone, so a reason ending in
      // a bare w would otherwise match with nothing left to compare. The match is on part of a
      // word, so "single-winner" counts as well.
      if (rest.size() == REST.size() &&
          std::equal(rest.begin(), rest.end(), REST.begin(), [](char c, char lower) { return (c | 0x20) == lower; })) {
        return true;
      }
    }
  }
  return false;
}

std::string winner_candidate_text(const WamoMatchRow& row) {
  // The first time is the observation time when known, the second the one the candidate is judged
  // by, so the warning shows both sides of a tie.
  return fmt::format("{} {} / {}", shown_station(row.station, "-"), format_iso_time(_observation_tie_time(row)),
                     format_iso_time(_candidate_time(row).value_or(LATEST_TIME_SENTINEL)));
}

}  // namespace

namespace discovery_detail {

void set_loser_distances(std::vector<WamoMatchRow>& rows, const std::vector<std::size_t>& group_rows,
                         std::size_t winner, UtcTime winner_time) {
  std::optional<long long> closest;
  for (std::size_t index : group_rows) {
    WamoMatchRow& row = rows[index];
    // Clearing first matters because this can run twice for an object, from complete_object and
    // again after the single-winner cleanup. A distance to the former winner must not survive.
    row.loser_distance_seconds.reset();
    const std::optional<UtcTime> time = _candidate_time(row);  // groups hold "found" rows only
    if (!time || index == winner) continue;
    const auto micros = (*time - winner_time).count();
    // Distances have no sign and whole seconds are cut, not rounded, so 1.9 seconds count as 1.
    const long long seconds = (micros < 0 ? -micros : micros) / 1000000;
    row.loser_distance_seconds = seconds;
    if (!closest || seconds < *closest) closest = seconds;
  }
  // The winner carries the gap to its nearest rival, or nothing if no rival has a time. With a
  // winner at 20:00:00 and rivals at 20:00:45 and 19:59:30, the rivals get 45 and 30 and the
  // winner 30.
  rows[winner].loser_distance_seconds = closest;
}

void complete_object(std::vector<WamoMatchRow>& rows, const DiscoveryGroup& group,
                     std::vector<OppositionOutcome>& oppositions, double delay_limit_years,
                     std::vector<std::string>& summary) {
  // This is a reference into oppositions, and its address is compared further down, so the vector
  // must not be resized or reordered in this function.
  const OppositionOutcome& discovery = discovery_opposition(rows, oppositions);
  // All flags are cleared before one is set, which leaves exactly one winner in the group whatever
  // earlier steps had marked.
  for (std::size_t index : group.rows) rows[index].is_discovery = false;
  WamoMatchRow& winner = rows[discovery.winner];
  winner.is_discovery = true;
  set_loser_distances(rows, group.rows, discovery.winner, discovery.winner_time);

  winner.reason.clear();
  // Observability is passed as true, so the winner gets the "earliest timetag" wording and not the
  // low-elongation one. The status word is also what mentions_winner later looks for.
  discovery_detail::append_discovery_reason(winner.reason, discovery.winner_time, winner.station, "winner",
                                            discovery.number, true, winner.observed_elongation_deg);
  winner.reason.append(discovery.tie_note);
  if (winner.is_satellite) winner.reason.append("; satellite winner by 12-hour satellite night rule");
  winner.reason.append("; opposition two-night-ready ")
      .append(format_iso_time(discovery.ready_time))
      .append(" via ")
      .append(shown_station(rows[discovery.ready_row].station, "unknown station"));
  if (!discovery.ready_details.empty()) winner.reason.append("; decisive nights: ").append(discovery.ready_details);

  // The winner's row gets these values too, and _enforce_single_discovery_winner later ranks
  // competing winners by discovery_ready_at.
  for (std::size_t index : discovery.rows) {
    WamoMatchRow& row = rows[index];
    row.discovery_ready_at = discovery.ready_time;
    row.discovery_ready_nights = discovery.ready_details;
    row.discovery_ready_same_night_multi_station = discovery.same_night;
  }
  // Each loser's text is its own row's business, so a large object shares
  // the work with a second thread.
  auto mark_losers = [&](const OppositionOutcome& opposition) {
    const std::string status = loser_status(discovery.number, opposition.number);
    // The calls write to rows at the same time, so an opposition must list each index only once.
    // The shared status string is only read.
    split_pass(opposition.rows.size(), [&](std::size_t i) {
      const std::size_t index = opposition.rows[i];
      if (index != discovery.winner) mark_final_loser(rows[index], opposition.number, status, delay_limit_years);
    });
  };
  mark_losers(discovery);

  // The key is the cheap test, and the rows are searched only when it does not settle the matter.
  bool comet = _is_comet_designation(group.key);
  if (!comet) {
    // One char per row gives each call its own memory location. std::vector<bool> packs its flags
    // into shared words, and writing neighbours from two threads would be a data race.
    std::vector<char> comet_like(group.rows.size(), 0);
    split_pass(group.rows.size(), [&](std::size_t i) { comet_like[i] = _row_looks_like_comet(rows[group.rows[i]]); });
    comet = std::find(comet_like.begin(), comet_like.end(), 1) != comet_like.end();
  }
  // The note only extends the text. The winner stays marked and its losers keep their reasons.
  if (comet) winner.reason.append("; comet note: asteroid discovery/winner rule does not apply to comets");

  summary.push_back(fmt::format("{} / {}: winner {} at {}; two-night-ready {} (elongation {}°)", group.key,
                                discovery.label, shown_station(winner.station, "unknown station"),
                                spaced_iso_time(discovery.winner_time), spaced_iso_time(discovery.ready_time),
                                elongation_text(winner.observed_elongation_deg)));

  for (const OppositionOutcome& opposition : oppositions) {
    // The discovery opposition was handled above and is recognised by address. Rows of an
    // opposition without a winner keep their reasons here, though their flags were cleared at the
    // start.
    if (!opposition.has_winner || &opposition == &discovery) continue;
    mark_losers(opposition);
    // The German text says that these are losers because another opposition was ready with two
    // nights earlier.
    summary.push_back(fmt::format("{} / {}: Verlierer wegen früherer 2-Nächte-fertig-Zeit", group.key, opposition.label));
  }
}

}  // namespace discovery_detail

std::vector<std::string> _enforce_single_discovery_winner(std::vector<WamoMatchRow>& rows) {
  std::vector<std::string> warnings;
  // The groups are rebuilt from the rows, so rows that are not found or have no astrometry are
  // outside this cleanup and keep their flags and texts.
  for (const DiscoveryGroup& group : _find_discovery_groups(rows)) {
    std::vector<std::size_t> winners;
    for (std::size_t index : group.rows) {
      if (rows[index].is_discovery) winners.push_back(index);
    }
    std::optional<std::size_t> chosen;
    if (winners.size() > 1) {
      // Readiness comes first, then candidate time and observation time. Station, code and input
      // line only make the choice repeatable when the times agree. On a complete tie min_element
      // returns the first in row order.
      auto key = [&](std::size_t index) {
        const WamoMatchRow& row = rows[index];
        return std::make_tuple(row.discovery_ready_at.value_or(LATEST_TIME_SENTINEL),
                               _candidate_time(row).value_or(LATEST_TIME_SENTINEL), _observation_tie_time(row),
                               std::cref(row.station), std::cref(row.wamo_code), std::cref(row.input_line));
      };
      chosen = *std::min_element(winners.begin(), winners.end(),
                                 [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
      const WamoMatchRow& kept = rows[*chosen];
      std::string candidates;
      for (std::size_t index : winners) {
        if (!candidates.empty()) candidates.append(", ");
        candidates.append(winner_candidate_text(rows[index]));
      }
      warnings.push_back(fmt::format(
          "WARNING: multiple winner markers for {}; kept {} {} after final single-winner cleanup; candidates: {}",
          group.key, shown_station(kept.station, "-"), format_iso_time(_observation_tie_time(kept)), candidates));
      for (std::size_t index : winners) {
        if (index != *chosen) mark_cleanup_loser(rows[index], &kept);
      }
      rows[*chosen].is_discovery = true;
      // The distances were measured from another winner, so they are worked out again from the
      // kept one. If it has no candidate time they stay as they were.
      if (const auto time = _candidate_time(kept)) {
        discovery_detail::set_loser_distances(rows, group.rows, *chosen, *time);
      }
    } else if (winners.size() == 1) {
      chosen = winners.front();
    }

    std::size_t stale = 0;
    for (std::size_t index : group.rows) {
      WamoMatchRow& row = rows[index];
      // An empty chosen equals no index, so in a group without a winner each unflagged row has its
      // text checked.
      if (index == chosen || row.is_discovery || !mentions_winner(row.reason)) continue;
      ++stale;
      if (chosen) {
        mark_cleanup_loser(row, &rows[*chosen]);
      } else {
        // With no winner to compare against, a fixed text replaces the claim.
        row.is_discovery = false;
        row.reason = "MPC criterion: losing candidate after final stale-winner cleanup";
      }
    }
    if (stale > 0) warnings.push_back(fmt::format("WARNING: stale winner text corrected for {}: {} row(s)", group.key, stale));
  }
  // An empty list means that no group had several winners or leftover winner text.
  return warnings;
}

}  // namespace vemora

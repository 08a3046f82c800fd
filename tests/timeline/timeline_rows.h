// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/time.h"
#include "engine/rows/match_row.h"
#include "engine/formats/obs80.h"

namespace vemora::timeline::testing {

// "YYYY-MM-DD HH:MM:SS" in UTC.
inline UtcTime at(const char* text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // Fields the text does not supply keep their zero, so a date alone means midnight.
  std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
  // The calendar date is not validated; a day past the end of its month runs on into the next one,
  // so 2023-02-30 would become 2023-03-02.
  return std::chrono::sys_days{std::chrono::year{y} / mo / d} + std::chrono::hours{h} + std::chrono::minutes{mi} +
         std::chrono::seconds{s};
}

// Describes a row by the few fields a test cares about; the rest keep their defaults. Designated
// initialisers must follow the order of declaration, so moving a field breaks the callers.
struct RowSpec {
  std::string station{};
  // Null means that the time is unknown and leaves the optional in the row empty; the same holds
  // for the submission.
  const char* observed = nullptr;
  const char* submitted = nullptr;
  std::optional<int> opposition{};
  std::string night{};
  std::string source = "found";
  // Used only with the source "found"; otherwise make_row leaves the identification empty.
  std::string object = "2023 AB1";
  bool winner = false;
  std::string reason{};
};

// Builds a row from a spec without checking that its fields agree; the night, for example, need
// not be the date of the observation.
inline WamoMatchRow make_row(const RowSpec& spec) {
  WamoMatchRow row;
  row.station = spec.station;
  // The test for null is needed because sscanf must not be given a null pointer.
  if (spec.observed) row.observation_datetime = at(spec.observed);
  if (spec.submitted) row.submitted_at = at(spec.submitted);
  row.opposition_no = spec.opposition;
  row.observation_night = spec.night;
  row.source = spec.source;
  row.identified_as = spec.source == "found" ? spec.object : "";
  // Only the year is taken from the observation, 2023 standing in when there is none: "2026-01-01
  // 03:00:00" gives a line ending in C2026. The designation is the same whatever object the spec
  // names, so unmatched rows fall under K23A01B.
  row.input_line = "     K23A01B  C" + std::string(spec.observed ? spec.observed : "2023-01-01").substr(0, 4);
  row.is_discovery = spec.winner;
  row.reason = spec.reason;
  return row;
}

// A small run of two oppositions: opposition 1 became two-night-ready first
// and F51 submitted first in it; a close loser, a late row, a row WAMO does
// not know, one without submission time and one without any time.
inline std::vector<WamoMatchRow> two_opposition_rows() {
  // The position of an entry is its row number in the tests and in the golden drawing, so
  // inserting one shifts the numbers of those after it. The row of 703 belongs to night 2023-02-19
  // although it was observed on 02-20 in UTC, which shows that a given night takes precedence over
  // the date.
  std::vector<RowSpec> specs = {
      {.station = "X01", .observed = "2023-02-26 09:00:00", .source = "not_found", .object = ""},
      {.station = "F51", .observed = "2023-02-27 10:00:00", .submitted = "2023-03-01 10:00:00", .opposition = 1,
       .night = "2023-02-27", .winner = true,
       .reason = "MPC criterion: winner as earliest timetag for Opposition #1 (2023-03-01 10:00:00) by F51"},
      {.station = "G96", .observed = "2023-02-28 11:00:00", .submitted = "2023-03-02 09:00:00", .opposition = 1,
       .night = "2023-02-28",
       .reason = "MPC criterion: losing candidate as earliest timetag for Opposition #1 (2023-03-02 09:00:00) by G96"},
      {.station = "F51", .observed = "2023-02-27 10:30:00", .submitted = "2023-03-01 10:20:00", .opposition = 1,
       .night = "2023-02-27",
       .reason = "MPC criterion: losing candidate as earliest timetag for Opposition #1 (2023-03-01 10:20:00) by F51"},
      {.station = "703", .observed = "2023-02-20 05:00:00", .submitted = "2034-06-01 00:00:00", .opposition = 1,
       .night = "2023-02-19",
       .reason = "MPC criterion: submitted too late (11.3 years after observation; object 433 rule, limit 10 years)"},
      {.station = "T05", .observed = "2024-03-10 12:00:00", .submitted = "2024-03-10 15:00:00", .opposition = 2,
       .night = "2024-03-10", .reason = "MPC criterion: losing candidate as earliest timetag for Opposition #2"},
      {.station = "T08", .observed = "2024-03-11 12:00:00", .opposition = 2, .night = "2024-03-11"},
      {.station = "T05", .observed = "2024-03-12 12:00:00", .submitted = "2024-03-12 14:00:00", .opposition = 2,
       .night = "2024-03-12", .reason = "MPC criterion: losing candidate as earliest timetag for Opposition #2"},
      {.station = "I41", .opposition = 2},
  };
  std::vector<WamoMatchRow> rows;
  for (const auto& spec : specs) rows.push_back(make_row(spec));
  return rows;
}

// One object observed by a dozen stations in tracklets of four over three
// oppositions, `count` rows in all: the shape of a well-observed asteroid.
// The earliest submission of the first opposition is the winner; one row in
// a hundred came years late.
inline std::vector<WamoMatchRow> synthetic_rows(std::size_t count) {
  // Twelve entries, matching the modulo 12 that picks one below; change both together.
  static const char* const STATIONS[] = {"F51", "G96", "703", "T05", "T08", "W68", "M22", "I41", "Y05", "K88",
                                         "J95", "C51"};
  const UtcTime starts[] = {at("2019-09-01 00:00:00"), at("2021-10-15 00:00:00"), at("2024-01-10 00:00:00")};
  std::vector<WamoMatchRow> rows;
  rows.reserve(count);
  // A fixed seed gives the same rows in each run. It must not be zero, since shifts and
  // exclusive-ors would then yield zero for ever.
  std::uint64_t state = 0x9e3779b97f4a7c15ULL;
  const auto next = [&state](std::uint64_t range) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // Gives 0 to range - 1, so range must not be zero.
    return state % range;
  };
  for (std::size_t i = 0; i < count; ++i) {
    // Splits the rows into three nearly equal runs, with a result of 0 to 2 that is a valid index
    // into starts. For 5000 rows, 0 to 1666 fall in the first, since 1666 * 3 = 4998 is still
    // below 5000.
    const std::size_t opposition = i * 3 / count;
    const std::size_t tracklet = i / 4;
    // The three draws for a row (day, minute, delay) share one state, so adding or reordering one
    // changes the rows that follow.
    const long long day = static_cast<long long>(next(150));
    const UtcTime night_start = starts[opposition] + std::chrono::days(day) + std::chrono::hours(18);
    WamoMatchRow row;
    row.source = "found";
    row.identified_as = "2019 QX7";
    row.station = STATIONS[(tracklet + day) % 12];
    // Starts at 18:00 and adds up to 599 minutes, then 0, 7, 14 or 21 minutes by the place within
    // a group of four. The observation may thus fall after midnight, and the night below is the
    // date of the observation itself.
    row.observation_datetime =
        night_start + std::chrono::minutes(static_cast<long long>(next(600))) + std::chrono::seconds(i % 4 * 420);
    // Between 60 and 4059 minutes, so at most just under three days.
    row.submitted_at = *row.observation_datetime + std::chrono::minutes(60 + static_cast<long long>(next(4000)));
    row.opposition_no = static_cast<int>(opposition + 1);
    row.observation_night = _format_time_iso(row.observation_datetime).substr(0, 10);
    if (i % 100 == 57) {
      // Replaces the ordinary submission time set above; 3900 days are about 10.7 years, beyond
      // the limit of 10 named in the reason.
      row.submitted_at = *row.observation_datetime + std::chrono::days(3900);
      row.reason = "MPC criterion: submitted too late (10.7 years after observation; object 433 rule, limit 10 years)";
    } else {
      row.reason = "MPC criterion: losing candidate as earliest timetag";
    }
    row.input_line = "     K19Q07X  C2019";
    rows.push_back(std::move(row));
  }
  // Row 0 is a valid start because it belongs to the first opposition and is not late. This needs
  // at least one row, as rows[winner] is changed below.
  std::size_t winner = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Late rows are recognised by the word in their reason, so the other reasons must not contain
    // it. The strict comparison keeps the first row when two times are equal.
    if (rows[i].opposition_no == 1 && rows[i].reason.find("late") == std::string::npos &&
        *rows[i].submitted_at < *rows[winner].submitted_at) {
      winner = i;
    }
  }
  rows[winner].is_discovery = true;
  rows[winner].reason = "MPC criterion: winner as earliest timetag for Opposition #1";
  return rows;
}

}  // namespace vemora::timeline::testing

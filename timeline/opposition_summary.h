// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/time.h"
#include "engine/rows/match_row.h"
#include "timeline/timeline_texts.h"

// The opposition summary of the discovery audit: per opposition, the moment
// its rows first covered two observing nights ("2N-ready"). The audit window
// prints it and the timeline draws it, so both take it from here.
namespace vemora::timeline {

struct OppositionNight {
  std::string night;               // as the table shows it
  std::size_t representative = 0;  // position in the rows given
  UtcTime time{};                  // the representative's submission, else observation
};

struct OppositionSummary {
  std::string opposition;  // the number as text, "-" without one
  std::optional<int> opposition_no;
  std::vector<std::size_t> rows;  // positions in the rows given, in their order
  // Every night with a timed row, earliest representative first (ties by night).
  std::vector<OppositionNight> nights;
  // Every night of the group's rows, timed or not, sorted: what a group short
  // of two timed nights shows.
  std::vector<std::string> all_nights;
  // With two nights or more: the later of the two earliest representative
  // times, and the station of the group's earliest row.
  std::optional<UtcTime> ready_at;
  std::string candidate = "-";

  // The nights text: the two ready nights in time order, or every night
  // sorted, or "-".
  std::string nights_text() const;
  // "2026-01-03 04:05:06+00:00", or "-".
  std::string ready_text() const;
};

// Groups the "found" rows by opposition, numbered ones first in ascending
// order, then the others by their key text ("-" last among them as text).
std::vector<OppositionSummary> build_opposition_summary(std::span<const WamoMatchRow> rows);
// The same over some of the rows (one object's, say); indices in the result
// are still positions in `rows`.
std::vector<OppositionSummary> build_opposition_summary(std::span<const WamoMatchRow> rows,
                                                        std::span<const std::size_t> subset);

using SummaryLanguage = Language;

// "Opp {opposition} | nights: {nights} | 2N-ready: {ready} | candidate: {candidate}"
std::string opposition_summary_line(const OppositionSummary& summary, SummaryLanguage language);
// "Opposition summary:" then one line per opposition; empty without groups.
std::vector<std::string> opposition_summary_lines(const std::vector<OppositionSummary>& summary,
                                                  SummaryLanguage language);

}  // namespace vemora::timeline

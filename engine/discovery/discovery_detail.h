// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Shared by the evaluation and the winner step; not part of the engine's face.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"
#include "engine/discovery/discovery.h"
#include "engine/rows/match_row.h"

namespace vemora::discovery_detail {

inline constexpr std::string_view SATELLITE_LOSER_NOTE = "; satellite observation counted with 12-hour satellite night rule";
inline constexpr std::string_view WRONG_CODE_REASON = "MPC criterion: ignored due to WAMO's wrong code";

// What one opposition of one object left for the winner step.
struct OppositionOutcome {
  std::optional<int> number;
  std::string label;
  std::vector<std::size_t> rows;  // positions in the run's rows, run order
  bool has_winner = false;
  std::size_t winner = 0;
  UtcTime winner_time{};
  UtcTime ready_time{};
  std::string tie_note;
  std::size_t ready_row = 0;
  std::string ready_details;
  bool same_night = false;
};

std::string opposition_label(std::optional<int> number);
void append_opposition_label(std::string& out, std::optional<int> number);
void append_date(std::string& out, const std::chrono::year_month_day& date);
void append_reason_stamp(std::string& out, UtcTime value);
void append_iso_time(std::string& out, UtcTime value);
// Appends what _build_discovery_reason returns, reusing the target's storage
// and making room for `then` more bytes the caller appends next: a loser's
// notes repeat its decoded status, and growing the text for them took a new
// block and a copy for every row of a large run.
void append_discovery_reason(std::string& out, const std::optional<UtcTime>& time, std::string_view station,
                             std::string_view status, std::optional<int> opposition_no, bool is_observable,
                             std::optional<double> elongation_deg, std::size_t then = 0);
bool is_wrong_code(const WamoMatchRow& row);
void append_loser_notes(std::string& reason, const WamoMatchRow& row);
// What append_loser_notes adds, in bytes.
std::size_t loser_notes_size(const WamoMatchRow& row);

// Picks the discovery opposition among the outcomes (ascending, unknown last),
// marks winner and losers and appends the object's summary lines.
void complete_object(std::vector<WamoMatchRow>& rows, const DiscoveryGroup& group,
                     std::vector<OppositionOutcome>& oppositions, double delay_limit_years,
                     std::vector<std::string>& summary);

void set_loser_distances(std::vector<WamoMatchRow>& rows, const std::vector<std::size_t>& group_rows,
                         std::size_t winner, UtcTime winner_time);

// Every row still without a reason gets its final text.
void finish_empty_reasons(std::vector<WamoMatchRow>& rows);

}  // namespace vemora::discovery_detail

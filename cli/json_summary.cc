// SPDX-License-Identifier: BSD-3-Clause
#include "cli/json_summary.h"

#include <chrono>

#include "base/ascii_text.h"
#include "engine/discovery/loser_distance.h"
#include "engine/run/writers.h"

namespace vemora::cli {
namespace {

// A missing value becomes null, which keeps it distinct from a real distance of 0.
nlohmann::json optional_integer(const std::optional<long long>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

// Missing values take two forms here: a missing observation time is an empty string, while a
// missing opposition number or distance in seconds is null. Readers of the output depend on which
// is which.
nlohmann::json winner_object(const WamoMatchRow& row) {
  return {
      {"identified_as", row.identified_as.empty() ? row.iau_desig : row.identified_as},
      {"station", row.station},
      {"observation_utc", row.observation_datetime ? _format_time_iso_offset(*row.observation_datetime) : ""},
      {"submission_utc", row.submission_iso()},
      {"opposition_no", row.opposition_no ? nlohmann::json(*row.opposition_no) : nlohmann::json(nullptr)},
      {"loser_distance_seconds", optional_integer(row.loser_distance_seconds)},
      {"loser_distance", format_loser_distance(row.loser_distance_seconds)},
      {"reason", row.reason},
  };
}

// Walks the value itself because the library's compact dump puts no space after commas and colons.
// Keys come sorted from the library's default object type: an object with b = 1 and a = [1, 2] is
// written as {"a": [1, 2], "b": 1}.
void dump_into(std::string& out, const nlohmann::json& value) {
  if (value.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      if (!first) out += ", ";
      first = false;
      // Dumping the key as a JSON string adds its quotes and escapes. The replace handler writes
      // U+FFFD for invalid UTF-8, where the default handler would throw.
      out += nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      out += ": ";
      dump_into(out, member);
    }
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    bool first = true;
    for (const auto& member : value) {
      if (!first) out += ", ";
      first = false;
      dump_into(out, member);
    }
    out += ']';
  } else {
    out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
}

}  // namespace

std::string normalize_station_argument(std::string_view station) {
  return ascii::upper(ascii::trim_space(station));
}

std::optional<long long> _minimum_loser_distance_for_station(const WamoRunResult& result, std::string_view station) {
  const std::string code = normalize_station_argument(station);
  // Without this return a blank code would match rows whose station is blank.
  if (code.empty()) return std::nullopt;
  std::optional<long long> best;
  for (const auto& row : result.rows) {
    // Both sides are normalized, so " abc " finds rows of "ABC".
    if (!row.loser_distance_seconds || normalize_station_argument(row.station) != code) continue;
    // Distances of 120, 45 and 300 give 45; a distance of 0 counts as a value, since the test is
    // for presence.
    if (!best || *row.loser_distance_seconds < *best) best = *row.loser_distance_seconds;
  }
  return best;
}

nlohmann::json _build_json_summary(const WamoRunResult& result, const std::optional<std::string>& station) {
  // Made an array from the start, so a run without winners shows [] and not null.
  nlohmann::json winners = nlohmann::json::array();
  for (const auto& row : result.rows) {
    if (row.is_discovery) winners.push_back(winner_object(row));
  }
  std::optional<long long> distance;
  if (station) distance = _minimum_loser_distance_for_station(result, *station);
  // The order of this list does not reach the output, as the object sorts its keys. No station and
  // a blank one look the same: an empty code and a null distance.
  return {
      {"input_lines", result.total_input_count},
      {"found", result.matched_count},
      {"not_found", result.not_found_count},
      {"malformed", result.malformed_count},
      {"errors", result.error_count},
      {"winner_count", winners.size()},
      {"winners", winners},
      {"station", station ? normalize_station_argument(*station) : ""},
      {"station_min_loser_distance_seconds", optional_integer(distance)},
      {"station_min_loser_distance", format_loser_distance(distance)},
      {"warnings", result.warnings},
  };
}

// Line breaks inside strings are escaped, so the result holds none; the caller adds the final one.
std::string dump_json_line(const nlohmann::json& value) {
  std::string out;
  dump_into(out, value);
  return out;
}

}  // namespace vemora::cli

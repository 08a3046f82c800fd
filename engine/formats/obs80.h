// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "base/time.h"

namespace vemora {

// One obs80 input line as read. A plain value: from_line builds it and
// nothing changes it afterwards.
struct ParsedObs80 {
  std::string raw;         // the line without trailing CR/LF (each invalid UTF-8 byte becomes U+FFFD)
  std::string query_line;  // what WAMO sees and what keys the per-line cache
  std::vector<std::string> tokens;
  std::string station;     // three characters, upper case, or empty
  bool is_satellite = false;
  std::optional<UtcTime> observation_datetime;
  std::string ra_text;
  std::string dec_text;
  std::optional<double> ra_deg;
  std::optional<double> dec_deg;
  std::optional<double> object_ecl_lon_deg;
  std::optional<double> observed_elongation_deg;
  std::optional<int> opposition_index;
  std::optional<double> opposition_time_jd;

  // Never fails on content; updates the process-wide recent-elongation memory.
  static ParsedObs80 from_line(std::string_view line);
  // The line by itself: its elongation and opposition are its own, and the
  // memory is neither read nor written. For lines read out of WAMO's answers,
  // possibly on several threads at once; the caller brings them to the memory
  // in the order of its run (_remember_line_elongation).
  static ParsedObs80 from_line_alone(std::string_view line);
};

std::vector<ParsedObs80> parse_obs80_lines_from_source(const std::vector<std::string>& raw_lines);
// The same records with `tokens` left empty, for a caller that holds many of
// them and never reads the tokens: they took a third of a kilobyte per line.
std::vector<ParsedObs80> parse_obs80_lines_without_tokens(const std::vector<std::string>& raw_lines);

bool is_satellite_line(std::string_view line);
bool is_lowercase_satellite_line(std::string_view line);
bool is_rover_observation_line(std::string_view line);
bool is_xyyyy_observation_line(std::string_view line);
std::vector<ParsedObs80> keep_satellite_first_lines(const std::vector<ParsedObs80>& parsed_lines);

std::string _canonical_query_obs80_line(std::string_view line);
std::string _strip_obs80_query_internal_designation_field(std::string_view line);
std::string _extract_station_from_obs80(std::string_view line);
std::string _normalize_station_code(std::string_view code);
std::optional<UtcTime> _parse_obs80_datetime(const std::vector<std::string>& tokens, std::string_view line);
std::optional<double> _parse_day_with_fraction(std::string_view text);
std::optional<std::pair<std::string, std::string>> _extract_ra_dec_text_from_obs80_line(std::string_view line);
std::optional<std::pair<std::string, std::string>> _extract_ra_dec_text_from_tokens(const std::vector<std::string>& tokens);
std::optional<std::pair<double, double>> _parse_ra_dec_text(std::string_view ra_text, std::string_view dec_text);

bool is_likely_upload_obs80_line(std::string_view line);
// (kept lines without trailing CR/LF, refused count)
std::pair<std::vector<std::string>, std::size_t> filter_uploadable_obs80_lines(const std::vector<std::string>& raw_lines);
std::size_t count_duplicate_upload_obs80_lines(const std::vector<std::string>& lines);

bool _is_future_observation_line(const ParsedObs80& parsed);
// The same against a clock read once, for judging many lines.
bool _is_future_observation_line(const ParsedObs80& parsed, UtcTime now);
std::filesystem::path _record_future_observation_lines(const std::vector<ParsedObs80>& parsed_lines);
void _record_xyyyy_observation_lines(const std::vector<ParsedObs80>& parsed_lines);
std::filesystem::path future_observation_log_path();
std::filesystem::path xyyyy_observation_log_path();

// YYYY-MM-DD HH:MM:SS in UTC, fractions dropped; empty for an absent instant.
std::string _format_time_iso(const std::optional<UtcTime>& value);

}  // namespace vemora

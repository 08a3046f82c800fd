// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vemora::cli {

// The name that stands for standard input or standard output in place of a file.
inline constexpr const char* STANDARD_STREAM = "-";

// A longer wait between attempts is a mistyped value, not a wish.
inline constexpr double MAX_RETRY_WAIT_SECONDS = 3600.0;
// Ten years: anything longer is a mistyped value.
inline constexpr double MAX_CACHE_AGE_HOURS = 87660.0;

struct CliArguments {
  std::string obs80;
  std::string input_file;  // "-": standard input
  std::string number;
  std::string mpec;
  std::string ids;  // file of WAMO identifiers or acknowledgement messages; "-" reads standard input
  bool show_query_normalization = false;
  std::string output = "wamo_results.txt";              // "-": standard output
  std::string table_output = "wamo_results_table.csv";  // "-": standard output
  std::string api_url;
  int timeout = 20;
  bool no_satellite_filter = false;
  int batch_size = 0;
  double retry_wait_seconds = 10.0;
  bool use_cache = false;
  std::string cache_db;
  bool cache_info = false;
  std::string convert_ades;  // "-": standard input
  bool no_cache = false;
  bool cache_only = false;
  double max_cache_age_hours = 12.0;
  double max_submission_delay_years = 0.0;
  bool count_two_stations_one_night = false;
  bool do_not_count_two_stations_one_night = false;
  std::optional<std::string> station;
  bool json_summary = false;
  std::string timeline;   // SVG file of the discovery timeline, none when empty; "-": standard output
  bool station_summary = false;
  bool changes = false;  // print the rows whose status moved since the last check
  std::string rows_json;  // JSON Lines file of the rows, none when empty; "-": standard output
  bool quiet = false;
};

// Parsed arguments, or the exit status when parsing ended the program: the
// help or version text for standard output (status 0), or an argument error
// of two lines for standard error (status 2).
struct ParseOutcome {
  CliArguments arguments;
  std::optional<int> exit_status;
  std::string out_text;
  std::string error_text;
};

ParseOutcome parse_arguments(int argc, const char* const* argv);
// The arguments without the program name.
ParseOutcome parse_arguments(const std::vector<std::string>& arguments);

// --retry-wait as the workflow takes it, to the millisecond.
std::chrono::milliseconds retry_wait_duration(double seconds);
// --max-cache-age as the cache takes it, to the second.
std::chrono::seconds max_cache_age_duration(double hours);

}  // namespace vemora::cli

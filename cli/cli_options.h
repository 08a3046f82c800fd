// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vemora::cli {

struct CliArguments {
  std::string obs80;
  std::string input_file;
  std::string number;
  std::string mpec;
  bool show_query_normalization = false;
  std::string output = "wamo_results.txt";
  std::string table_output = "wamo_results_table.csv";
  std::string api_url;
  int timeout = 20;
  bool no_satellite_filter = false;
  int batch_size = 0;
  bool use_cache = false;
  std::string cache_db;
  bool cache_info = false;
  std::string convert_ades;
  bool no_cache = false;
  bool cache_only = false;
  double max_submission_delay_years = 0.0;
  bool count_two_stations_one_night = false;
  bool do_not_count_two_stations_one_night = false;
  std::optional<std::string> station;
  bool json_summary = false;
  std::string timeline;  // SVG file of the discovery timeline, none when empty
  bool station_summary = false;
};

// Parsed arguments, or the exit status when parsing ended the program (help
// printed to stdout: 0; an argument error, usage and error on stderr: 2).
struct ParseOutcome {
  CliArguments arguments;
  std::optional<int> exit_status;
};

ParseOutcome parse_arguments(int argc, const char* const* argv);

}  // namespace vemora::cli

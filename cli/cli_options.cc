// SPDX-License-Identifier: BSD-3-Clause
#include "cli/cli_options.h"

#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/exit_codes.h"
#include "engine/discovery/discovery.h"
#include "engine/wamo/wamo_client.h"

namespace vemora::cli {

ParseOutcome parse_arguments(int argc, const char* const* argv) {
  ParseOutcome outcome;
  CliArguments& a = outcome.arguments;
  a.api_url = wamo_api_url();
  a.max_submission_delay_years = DEFAULT_MAX_SUBMISSION_DELAY_YEARS;

  CLI::App app{"Query WAMO for one obs80 line or a file with obs80 lines", "vemora_cli"};
  app.get_formatter()->column_width(44);
  auto* obs80 = app.add_option("obs80", a.obs80, "single obs80 line");
  auto* input_file = app.add_option("--input-file", a.input_file, "path to text file that contains obs80 lines");
  auto* number = app.add_option(
      "--number", a.number, "MPC object number, provisional designation, object name, MPEC code, or MPEC URL");
  auto* mpec = app.add_option(
      "--mpec", a.mpec, "MPEC identifier or URL, e.g. MPEC 2025-A1, 2025-A1, K25A01, or an MPC MPEC URL");
  CLI::Option* sources[] = {obs80, input_file, number, mpec};
  for (auto* first : sources) {
    for (auto* second : sources) {
      if (first != second) first->excludes(second);
    }
  }
  app.add_flag("--show-query-normalization", a.show_query_normalization,
               "print whether obs80 input lines are internally cleaned/normalized before the WAMO API request");
  app.add_option("--output", a.output, "output text file")->capture_default_str();
  app.add_option("--table-output", a.table_output, "second output table CSV file")->capture_default_str();
  app.add_option("--api-url", a.api_url, "WAMO endpoint URL")->capture_default_str();
  app.add_option("--timeout", a.timeout, "request timeout in seconds")->capture_default_str();
  app.add_flag("--no-satellite-filter", a.no_satellite_filter,
               "do not apply the satellite S/s filter (default: send uppercase S lines, skip lowercase s lines)");
  app.add_option("--batch-size", a.batch_size, "send WAMO requests in batches of this size")->capture_default_str();
  app.add_flag("--use-cache", a.use_cache, "enable the shared WAMO SQLite cache for this run");
  app.add_option("--cache-db", a.cache_db,
                 "enable and use this explicit WAMO SQLite cache path; unsafe drives and old sidecar files are "
                 "blocked");
  app.add_flag("--cache-info", a.cache_info, "show shared WAMO cache path and statistics");
  auto* convert_ades = app.add_option(
      "--convert-ades", a.convert_ades,
      "convert an ADES file (PSV or XML; - reads standard input) to obs80 lines on standard output; needs no "
      "service");
  for (auto* source : sources) convert_ades->excludes(source);
  app.add_flag("--no-cache", a.no_cache, "disable the shared WAMO cache for this run");
  app.add_flag("--cache-only", a.cache_only, "read only from the local WAMO cache and never query WAMO online");
  app.add_option("--max-submission-delay-years", a.max_submission_delay_years,
                 "maximum years between observation and submission for a winner candidate; 0 disables this rule")
      ->capture_default_str();
  app.add_flag("--count-two-stations-one-night", a.count_two_stations_one_night,
               "count two different station codes in the same station-local night as two nights; default is off");
  app.add_flag("--do-not-count-two-stations-one-night", a.do_not_count_two_stations_one_night,
               "deprecated compatibility option; this is now the default");
  app.add_option_function<std::string>(
      "--station", [&a](const std::string& value) { a.station = value; },
      "optional MPC station code; prints the smallest loser distance for this station after the run");
  app.add_flag("--json-summary", a.json_summary,
               "print an additional machine-readable JSON summary with winners, stations, and loser distances");
  app.add_option("--timeline", a.timeline,
                 "write the discovery timeline (one panel per object, winner's object first) as an SVG file");
  app.add_flag("--station-summary", a.station_summary,
               "print per object and opposition who observed and submitted when and which station won, lost or "
               "never competed; the detail file gets every station");

  try {
    app.parse(argc, argv);
    const bool independent = a.cache_info || !a.convert_ades.empty();
    if (!independent && a.obs80.empty() && a.input_file.empty() && a.number.empty() && a.mpec.empty()) {
      throw CLI::ValidationError("one of obs80, --input-file, --number, --mpec, or --cache-info is required");
    }
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    outcome.exit_status = EXIT_OK;
  } catch (const CLI::ParseError& e) {
    std::cerr << app.help("", CLI::AppFormatMode::Normal) << "vemora_cli: error: " << e.what() << '\n';
    outcome.exit_status = EXIT_USAGE;
  }
  return outcome;
}

}  // namespace vemora::cli

// SPDX-License-Identifier: BSD-3-Clause
#include <malloc.h>
#ifdef VEMORA_HAVE_MIMALLOC
#include <mimalloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii_text.h"
#include "base/time.h"
#include "cli/ades_command.h"
#include "cli/cache_info.h"
#include "cli/cli_options.h"
#include "cli/exit_codes.h"
#include "cli/identifier_loading.h"
#include "cli/input_loading.h"
#include "cli/json_summary.h"
#include "cli/output_checks.h"
#include "cli/output_streams.h"
#include "cli/pinned_clock.h"
#include "cli/progress_line.h"
#include "cli/quoted_text.h"
#include "cli/rows_json_output.h"
#include "cli/station_summary_output.h"
#include "cli/status_changes_output.h"
#include "engine/formats/obs80.h"
#include "engine/cache/answer_freshness.h"
#include "engine/cache/response_cache.h"
#include "engine/run/workflow.h"
#include "engine/run/writers.h"
#include "timeline/timeline_model.h"
#include "timeline/timeline_svg.h"

namespace vemora::cli {
namespace {

void print_query_normalization(const std::vector<std::string>& lines, std::ostream& out) {
  int n = 0;
  for (const auto& line : lines) {
    if (ascii::is_all_space(line)) continue;
    ++n;
    // By itself: the run that follows reads the lines with the memory of
    // recent elongations, which a first reading here would fill.
    const ParsedObs80 parsed = ParsedObs80::from_line_alone(line);
    const bool changed = parsed.raw != parsed.query_line;
    out << "Query normalization " << n << ": changed=" << (changed ? "yes" : "no") << '\n';
    if (changed) {
      out << "  original: " << quoted_text(parsed.raw) << '\n'
          << "  query:    " << quoted_text(parsed.query_line) << '\n';
    }
  }
}

std::string written_name(const std::filesystem::path& path) {
  return path == STANDARD_STREAM ? std::string("standard output") : path.string();
}

// The detail file and the table; "-" sends one of them to standard output.
// The two are independent views of the same rows; on a large run each takes
// tens of milliseconds, so two files are written side by side. Both names for
// one file keep the old order: the table is written last.
ResultFilePaths write_detail_and_table(const CliArguments& args, const std::vector<WamoMatchRow>& rows,
                                       std::string_view detail_trailer, std::ostream& out) {
  if (args.output == STANDARD_STREAM || args.table_output == STANDARD_STREAM) {
    ResultFilePaths written{args.output, args.table_output};
    if (args.output == STANDARD_STREAM) {
      out << result_text(rows, detail_trailer);
    } else {
      written.detail = write_result_text(args.output, rows, detail_trailer);
    }
    if (args.table_output == STANDARD_STREAM) {
      out << table_csv(rows);
    } else {
      written.table = write_table_csv(args.table_output, rows);
    }
    return written;
  }
  if (same_output_file(args.output, args.table_output)) {
    return {write_result_text(args.output, rows, detail_trailer), write_table_csv(args.table_output, rows)};
  }
  return write_result_files(args.output, args.table_output, rows, detail_trailer);
}

// After the rows: the station summary when asked for, then the run's
// warnings, so the file says what the run said on standard error.
std::string detail_trailer(const WamoRunResult& result, const StationSummaryOutput& station_summary) {
  return station_summary.detail_section + detail_file_section("Warnings", result.warnings);
}

// A large run's input lines and rows are hundreds of thousands of small
// strings. Freeing them one by one just before the process ends took longer
// than writing the output files; the system takes the whole process back at
// once instead. Held by plain pointers, so leak checkers still see them.
LoadedInput* input_kept = nullptr;
IdentifierList* identifiers_kept = nullptr;
WamoRunResult* result_kept = nullptr;

int run(const CliArguments& args) {
  // Converting needs neither the service nor the cache.
  if (!args.convert_ades.empty() && !args.cache_info) {
    return _convert_ades_command(args.convert_ades, std::cout, std::cerr);
  }

  const bool cache_enabled = !args.no_cache;
  const bool cache_only = args.cache_only && !args.no_cache;
  std::optional<std::string> db_path;
  if (!args.cache_db.empty()) db_path = args.cache_db;
  configure_wamo_cache(db_path, cache_enabled, cache_only);
  configure_wamo_cache_max_age(max_cache_age_duration(args.max_cache_age_hours));
  if (const std::string problem = pin_clock_from_environment(); !problem.empty()) {
    std::cerr << "vemora_cli: error: " << problem << '\n';
    return EXIT_USAGE;
  }

  if (args.cache_info) {
    _print_cache_info(std::cout, std::cerr);
    return EXIT_OK;
  }

  OutputStreams streams(args, std::cout, std::cerr);
  input_kept = new LoadedInput();
  LoadedInput& input = *input_kept;
  identifiers_kept = new IdentifierList();
  try {
    input = load_input_or_identifiers(args, *identifiers_kept);
  } catch (...) {
    const LoadFailure failure = classify_load_failure();
    std::cout.flush();
    std::cerr << failure.message << '\n';
    return failure.exit_code;
  }

  if (args.show_query_normalization) print_query_normalization(input.lines, streams.notes());
  std::cout.flush();


  WorkflowOptions options;
  options.api_url = args.api_url;
  options.timeout = args.timeout;
  options.apply_satellite_filter = !args.no_satellite_filter;
  options.batch_size = args.batch_size;
  options.retry_wait = retry_wait_duration(args.retry_wait_seconds);
  options.max_submission_delay_years = std::max(0.0, args.max_submission_delay_years);
  options.count_same_night_different_stations =
      args.count_two_stations_one_night && !args.do_not_count_two_stations_one_night;
  // The program writes rows only: neither the answers nor interim row copies.
  options.keep_raw_payloads = false;
  options.include_partial_rows = false;
  std::unique_ptr<ProgressLine> progress;
  if (ProgressLine::wanted(stderr)) {
    progress = std::make_unique<ProgressLine>(stderr);
    options.progress_callback = [line = progress.get()](const ProgressEvent& event) { line->on_event(event); };
  }
  result_kept = new WamoRunResult(run_wamo_request(input.lines, std::move(*identifiers_kept), options));
  const WamoRunResult& result = *result_kept;
  progress.reset();

  StationSummaryOutput station_summary;
  if (args.station_summary) {
    station_summary = station_summary_output(result, input.lines, options.max_submission_delay_years);
  }
  const ResultFilePaths written =
      write_detail_and_table(args, result.rows, detail_trailer(result, station_summary), streams.data());
  if (!args.timeline.empty()) {
    timeline::TimelineOptions timeline_options;
    timeline_options.details = true;
    const timeline::Timeline drawn = timeline::build_timeline(result.rows, timeline_options);
    if (args.timeline == STANDARD_STREAM) {
      streams.data() << timeline::render_timeline_svg(drawn, result.rows);
    } else {
      timeline::write_timeline_svg(args.timeline, drawn, result.rows);
    }
  }
  if (args.rows_json == STANDARD_STREAM) {
    write_rows_json(streams.data(), result, input, args.station, station_summary.summaries);
  } else if (!args.rows_json.empty()) {
    write_rows_json_file(args.rows_json, result, input, args.station, station_summary.summaries);
  }
  if (std::ostream* report = streams.report()) {
    *report << "Wrote detail output to: " << written_name(written.detail) << '\n'
            << "Wrote table output to: " << written_name(written.table) << '\n';
    if (!args.timeline.empty()) *report << "Wrote timeline to: " << written_name(args.timeline) << '\n';
    if (!args.rows_json.empty()) *report << "Wrote rows to: " << written_name(args.rows_json) << '\n';
    *report << build_summary_text(result) << '\n';
  }
  std::cout.flush();
  for (const auto& warning : result.warnings) std::cerr << "Warning: " << warning << '\n';
  std::cerr.flush();
  for (const auto& line : station_summary.printed) streams.notes() << line << '\n';

  if (args.station) {
    streams.notes() << "Station " << normalize_station_argument(*args.station)
                    << " minimum loser distance: "
                    << format_loser_distance(_minimum_loser_distance_for_station(result, *args.station)) << '\n';
  }
  if (args.changes) {
    for (const std::string& line : status_change_lines(result.rows)) streams.notes() << line << '\n';
  }
  if (args.json_summary) std::cout << dump_json_line(_build_json_summary(result, args.station)) << '\n';
  std::cout.flush();
  // Both files are written; a script must still not take a run in which
  // WAMO answered nothing for a finished one.
  if (const std::optional<std::string> failed = no_line_answered_text(result)) {
    std::cerr << *failed << '\n';
    std::cerr.flush();
    return EXIT_RUN_FAILED;
  }
  std::cerr.flush();
  return EXIT_OK;
}

}  // namespace
}  // namespace vemora::cli

int main(int argc, char** argv) {
  using namespace vemora::cli;
  // A large run builds and frees hundreds of megabytes of small objects in
  // waves, and touching fresh memory a 4 KB page at a time costs as much as
  // building the objects.
#ifdef VEMORA_HAVE_MIMALLOC
  // 2 MB pages where the system grants them: a hundred-thousand-line run
  // takes a few thousand page faults instead of eighty thousand.
  mi_option_set_enabled(mi_option_large_os_pages, true);
#else
  // The C library's allocator would hand freed memory back to the system
  // after each wave, and the next wave would fault every page in again.
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_TOP_PAD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
#endif
  std::ios::sync_with_stdio(false);
  const ParseOutcome parsed = parse_arguments(argc, argv);
  if (parsed.exit_status) {
    std::cout << parsed.out_text;
    std::cerr << parsed.error_text;
    return *parsed.exit_status;
  }
  try {
    return run(parsed.arguments);
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << e.what() << '\n';
    return EXIT_RUN_FAILED;
  } catch (...) {
    std::cout.flush();
    std::cerr << "unknown error\n";
    return EXIT_RUN_FAILED;
  }
}

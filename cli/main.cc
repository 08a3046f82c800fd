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
#include <thread>
#include <vector>

#include "base/time.h"
#include "cli/ades_command.h"
#include "cli/cache_info.h"
#include "cli/cli_options.h"
#include "cli/exit_codes.h"
#include "cli/input_loading.h"
#include "cli/json_summary.h"
#include "cli/progress_line.h"
#include "cli/quoted_text.h"
#include "engine/formats/obs80.h"
#include "engine/cache/response_cache.h"
#include "engine/run/workflow.h"
#include "engine/run/writers.h"
#include "sources/observatory_codes.h"
#include "timeline/timeline_model.h"
#include "timeline/timeline_svg.h"

namespace vemora::cli {
namespace {

bool is_blank_line(const std::string& line) {
  return line.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

void print_query_normalization(const std::vector<std::string>& lines) {
  int n = 0;
  for (const auto& line : lines) {
    if (is_blank_line(line)) continue;
    ++n;
    const ParsedObs80 parsed = ParsedObs80::from_line(line);
    const bool changed = parsed.raw != parsed.query_line;
    std::cout << "Query normalization " << n << ": changed=" << (changed ? "yes" : "no") << '\n';
    if (changed) {
      std::cout << "  original: " << quoted_text(parsed.raw) << '\n'
                << "  query:    " << quoted_text(parsed.query_line) << '\n';
    }
  }
}

// Tests only: VEMORA_RETRY_WAIT_SCALE scales every wait of the run (0 makes
// the 10-second retry waits instant), so fault-mode tests stay fast.
std::unique_ptr<ScopedSleepOverride> retry_wait_override() {
  const char* value = std::getenv("VEMORA_RETRY_WAIT_SCALE");
  if (value == nullptr || *value == '\0') return nullptr;
  char* end = nullptr;
  const double scale = std::strtod(value, &end);
  if (end == value || !(scale >= 0.0)) return nullptr;
  return std::make_unique<ScopedSleepOverride>([scale](std::chrono::milliseconds duration) {
    const auto scaled = std::chrono::milliseconds(static_cast<long long>(static_cast<double>(duration.count()) * scale));
    if (scaled.count() > 0) std::this_thread::sleep_for(scaled);
  });
}

// Whether two output names lead to one file, also through links or when
// neither exists yet.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec_a;
  std::error_code ec_b;
  const auto canonical_a = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec_a), ec_a);
  const auto canonical_b = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec_b), ec_b);
  if (ec_a || ec_b) return true;  // unsure: the safe order
  if (canonical_a == canonical_b) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

// A large run's input lines and rows are hundreds of thousands of small
// strings. Freeing them one by one just before the process ends took longer
// than writing the output files; the system takes the whole process back at
// once instead. Held by plain pointers, so leak checkers still see them.
std::vector<std::string>* input_lines_kept = nullptr;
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

  if (args.cache_info) {
    _print_cache_info(std::cout, std::cerr);
    return EXIT_OK;
  }

  input_lines_kept = new std::vector<std::string>();
  std::vector<std::string>& lines = *input_lines_kept;
  try {
    lines = _load_input_lines(args);
  } catch (...) {
    const LoadFailure failure = classify_load_failure();
    std::cout.flush();
    std::cerr << failure.message << '\n';
    return failure.exit_code;
  }

  if (args.show_query_normalization) print_query_normalization(lines);
  std::cout.flush();

  install_observatory_longitudes();
  const auto wait_override = retry_wait_override();

  WorkflowOptions options;
  options.api_url = args.api_url;
  options.timeout = args.timeout;
  options.apply_satellite_filter = !args.no_satellite_filter;
  options.batch_size = args.batch_size;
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
  result_kept = new WamoRunResult(run_wamo_workflow(lines, options));
  const WamoRunResult& result = *result_kept;
  progress.reset();

  // The two files are independent views of the same rows; on a large run
  // each takes tens of milliseconds, so they are written side by side. Both
  // names for one file keep the old order: the table is written last.
  std::filesystem::path detail_path;
  std::filesystem::path table_path;
  if (same_file(args.output, args.table_output)) {
    detail_path = write_result_text(args.output, result.rows);
    table_path = write_table_csv(args.table_output, result.rows);
  } else {
    ResultFilePaths written = write_result_files(args.output, args.table_output, result.rows);
    detail_path = std::move(written.detail);
    table_path = std::move(written.table);
  }
  if (!args.timeline.empty()) {
    timeline::write_timeline_svg(args.timeline, timeline::build_timeline(result.rows), result.rows);
  }
  std::cout << "Wrote detail output to: " << detail_path.string() << '\n'
            << "Wrote table output to: " << table_path.string() << '\n';
  if (!args.timeline.empty()) std::cout << "Wrote timeline to: " << args.timeline << '\n';
  std::cout << build_summary_text(result) << '\n';
  std::cout.flush();
  for (const auto& warning : result.warnings) std::cerr << "Warning: " << warning << '\n';
  std::cerr.flush();

  if (args.station) {
    std::cout << "Station " << normalize_station_argument(*args.station)
              << " minimum loser distance: "
              << format_loser_distance(_minimum_loser_distance_for_station(result, *args.station)) << '\n';
  }
  if (args.json_summary) std::cout << dump_json_line(_build_json_summary(result, args.station)) << '\n';
  std::cout.flush();
  // Both files are written; a script must still not take a run in which
  // WAMO answered nothing for a finished one.
  if (const std::optional<std::string> failed = no_line_answered_text(result)) {
    std::cerr << *failed << '\n';
    return EXIT_RUN_FAILED;
  }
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
  if (parsed.exit_status) return *parsed.exit_status;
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

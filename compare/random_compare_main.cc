// SPDX-License-Identifier: BSD-3-Clause
#include <CLI/CLI.hpp>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/program_root.h"
#include "cmdline/parse_stop.h"
#include "compare/child_process.h"
#include "compare/csv_report.h"
#include "compare/html_report.h"
#include "compare/random_draw.h"
#include "compare/run_one.h"
#include "sources/mpc_discovery.h"

namespace fs = std::filesystem;

namespace vemora::compare {
namespace {

// Draws numbers from a range, runs the comparison for each in turn and writes a CSV and an HTML
// report. main fills these options from the command line, whose defaults are the values set here,
// and run() settles the paths and the seed before the loop. Rows stay in memory until the last
// number is done, so the reports appear only at the end. The exit status is 0 for a finished run,
// help or version, 2 for an argument error or a missing command-line program, and 1 for an
// exception.
struct Options {
  std::int64_t count = 100;
  std::int64_t min_object = 100000;
  std::int64_t max_object = 800000;
  std::optional<std::int64_t> seed;
  std::string cli;
  std::string report;
  std::string work_dir;
  int timeout = 30;
  int object_timeout = 300;
  int batch_size = 1000;
  bool open = false;
};

// A relative path is taken from the program root, not from the folder the tool was called in:
// "out.html" becomes root/out.html.
fs::path under_root(const fs::path& root, const std::string& value) {
  const fs::path path(value);
  return path.is_absolute() ? path : root / path;
}

// Beside this tool when it was built or installed together with it, else
// where a release keeps it.
fs::path default_cli(const fs::path& root) {
  const fs::path beside = executable_dir() / "vemora_cli";
  std::error_code ec;
  // With the error code passed in, a failed lookup counts as not found and does not throw.
  if (fs::is_regular_file(beside, ec)) return beside;
  return root / "dist" / "vemora_cli";
}

int run(const Options& options) {
  const fs::path root = program_root();
  const fs::path cli = options.cli.empty() ? default_cli(root) : under_root(root, options.cli);
  const fs::path report =
      under_root(root, options.report.empty() ? "reports/vemora_cli_random_compare.html" : options.report);
  const fs::path work_dir =
      under_root(root, options.work_dir.empty() ? "reports/vemora_cli_random_compare_work" : options.work_dir);
  std::error_code ec;
  if (!fs::is_regular_file(cli, ec)) {
    std::cerr << "CLI not found: " << cli.string() << std::endl;
    return 2;
  }
  // Both folders are made before the loop, so a path that cannot be created fails at once and not
  // after a long run.
  fs::create_directories(work_dir);
  if (report.has_parent_path()) fs::create_directories(report.parent_path());

  // The default is a number of fourteen digits, too large for 32 bits, hence stoll. Given or
  // derived, the seed is printed in the HTML report.
  const std::int64_t seed = options.seed ? *options.seed : std::stoll(local_time_text("%Y%m%d%H%M%S"));
  const std::vector<std::int64_t> numbers = draw_numbers(options.count, options.min_object, options.max_object, seed);
  // Loaded once and shared by all the runs.
  const ObservatoryCodes station_names = load_station_names();

  std::vector<ComparisonRow> rows;
  rows.reserve(numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // endl flushes, so the number is visible while its run is still going on.
    std::cout << '[' << (i + 1) << '/' << numbers.size() << "] " << numbers[i] << std::endl;
    // The first limit is for a single web request, the second for the whole run of the program. An
    // exception from here leaves run() before either report is written.
    rows.push_back(run_one(cli, numbers[i], root, work_dir, std::chrono::seconds(options.timeout),
                           std::chrono::seconds(options.object_timeout), options.batch_size, station_names));
  }

  const fs::path csv = csv_report_path(report);
  // The CSV goes first, so it is already in place if writing the HTML fails.
  write_csv(csv, rows);
  write_html(report, rows, seed, options.min_object, options.max_object);
  std::cout << "HTML report: " << report.string() << '\n' << "CSV report: " << csv.string() << std::endl;

  // The reports are written by now, so a failure to open one is only printed and the status stays
  // 0.
  if (options.open) {
    try {
      const fs::path opener = find_program("xdg-open");
      if (opener.empty()) throw ChildStartError("xdg-open not found");
      // An opener that exits with an error within ten seconds is reported below; one that is still
      // running by then is left alone.
      start_detached({opener.string(), report.string()}, std::chrono::seconds(10));
    } catch (const std::exception& e) {
      std::cerr << "Could not open report: " << e.what() << std::endl;
    }
  }
  return 0;
}

}  // namespace
}  // namespace vemora::compare

int main(int argc, char** argv) {
  vemora::compare::Options options;
  // The second argument is the app's name, which begins both the version line and the argument
  // errors.
  CLI::App app{"Run random numbered MPC objects through vemora_cli.exe and compare MPC vs WAMO discoverer data.",
               "vemora_cli_random_compare"};
  app.add_option("--count", options.count, "numbers to draw (negative counts as 0; capped at the size of the range)")
      ->capture_default_str();
  app.add_option("--min-object", options.min_object, "smallest number of the range")->capture_default_str();
  app.add_option("--max-object", options.max_object, "largest number of the range (inclusive)")->capture_default_str();
  app.add_option("--seed", options.seed,
                 "seed of the random draw; default: the current local time read as the integer YYYYMMDDHHMMSS");
  app.add_option("--cli", options.cli,
                 "the command-line program (default: vemora_cli beside this tool, else dist/vemora_cli)");
  app.add_option("--report", options.report, "the HTML report (default: reports/vemora_cli_random_compare.html)");
  app.add_option("--work-dir", options.work_dir,
                 "folder for the per-number files (default: reports/vemora_cli_random_compare_work)");
  app.add_option("--timeout", options.timeout,
                 "time-out of each web request in seconds; also passed to the command-line program")
      ->capture_default_str();
  app.add_option("--object-timeout", options.object_timeout,
                 "time limit of one run of the command-line program in seconds")
      ->capture_default_str();
  app.add_option("--batch-size", options.batch_size, "passed to the command-line program")->capture_default_str();
  app.add_flag("--open", options.open, "open the HTML report with the system's default program at the end");
  vemora::cmdline::add_version_flag(app);
  // With extras allowed, unknown arguments do not end the parse; reject_leftover_arguments has to
  // follow it to turn them down.
  app.allow_extras();
  try {
    app.parse(argc, argv);
    vemora::cmdline::reject_leftover_arguments(app);
  } catch (const CLI::Error& e) {
    const vemora::cmdline::ParseStop stop = vemora::cmdline::parse_stop(app, e);
    // At most one of the two texts is filled, so both can be printed without asking which case it
    // was.
    std::cout << stop.out;
    std::cerr << stop.err;
    return stop.status;
  }
  try {
    return vemora::compare::run(options);
  } catch (const std::exception& e) {
    std::cerr << "vemora_cli_random_compare: " << e.what() << '\n';
    return 1;
  }
}

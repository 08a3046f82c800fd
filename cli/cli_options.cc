// SPDX-License-Identifier: BSD-3-Clause
#include "cli/cli_options.h"

#include <algorithm>
#include <cmath>

#include <CLI/CLI.hpp>

#include "cli/exit_codes.h"
#include "cli/output_checks.h"
#include "cmdline/parse_stop.h"
#include "engine/cache/answer_freshness.h"
#include "engine/discovery/discovery.h"
#include "engine/run/workflow.h"
#include "engine/wamo/wamo_client.h"

namespace vemora::cli {
namespace {

// The option table, one group per concern; the help lists the options in the
// order they are added here. A new option goes into its group.

void add_source_options(CLI::App& app, CliArguments& a) {
  // A name without dashes makes this a positional argument. Here and below, the parser writes
  // straight into the fields of a, which must therefore outlive the parse.
  auto* obs80 = app.add_option("obs80", a.obs80, "single obs80 line");
  auto* input_file = app.add_option("--input-file", a.input_file, "path to text file that contains obs80 lines")
                         ->type_name("FILE");
  auto* number = app.add_option(
      "--number", a.number, "MPC object number, provisional designation, object name, MPEC code, or MPEC URL");
  auto* mpec = app.add_option(
      "--mpec", a.mpec, "MPEC identifier or URL, e.g. MPEC 2025-A1, 2025-A1, K25A01, or an MPC MPEC URL");
  auto* ids = app.add_option(
                     "--ids", a.ids,
                     "file of WAMO identifiers (obsIDs, \"trkSub station\", submission IDs, submission block IDs, "
                     "obs80 lines) or MPC acknowledgement messages (pasted text, .eml, mbox); - reads standard input")
                   ->type_name("FILE");
  // A new input source has to be added to this list and also to the test in check_arguments, which
  // decides whether a source was given at all.
  std::vector<CLI::Option*> sources = {obs80, input_file, number, mpec, ids};
  for (auto* first : sources) {
    for (auto* second : sources) {
      // Each pair is made exclusive, so at most one source is accepted. An option must not exclude
      // itself; CLI11 throws on that.
      if (first != second) first->excludes(second);
    }
  }
  // Converting is a command of its own and takes no other source.
  auto* convert_ades = app.add_option(
      "--convert-ades", a.convert_ades,
      "convert an ADES file (PSV or XML; - reads standard input) to obs80 lines on standard output; needs no "
      "service");
  convert_ades->type_name("FILE");
  // Links the conversion to each source without making it one, since check_arguments treats it as
  // a command that needs no source.
  for (auto* source : sources) convert_ades->excludes(source);
  app.add_flag("--show-query-normalization", a.show_query_normalization,
               "print whether obs80 input lines are internally cleaned/normalized before the WAMO API request");
}

void add_output_options(CLI::App& app, CliArguments& a) {
  app.add_option("--output", a.output, "output text file")->type_name("FILE")->capture_default_str();
  app.add_option("--table-output", a.table_output, "second output table CSV file")
      ->type_name("FILE")
      ->capture_default_str();
  app.add_option("--rows-json", a.rows_json,
                 "write every row as one JSON object per line, then a summary object (JSON Lines); - writes to "
                 "standard output")
      ->type_name("FILE");
  app.add_option("--timeline", a.timeline,
                 "write the discovery timeline (one panel per object, winner's object first) as an SVG file")
      ->type_name("FILE");
  app.add_flag("--quiet", a.quiet,
               "print neither the summary nor the lines naming the written files; warnings still go to standard "
               "error");
}

void add_service_options(CLI::App& app, CliArguments& a) {
  app.add_option("--api-url", a.api_url, "WAMO endpoint URL")->capture_default_str();
  app.add_option("--timeout", a.timeout, "request timeout in seconds")->capture_default_str();
  app.add_flag("--no-satellite-filter", a.no_satellite_filter,
               "do not apply the satellite S/s filter (default: send uppercase S lines, skip lowercase s lines)");
  app.add_option("--batch-size", a.batch_size, "send WAMO requests in batches of this size")->capture_default_str();
  app.add_option("--retry-wait", a.retry_wait_seconds,
                 "seconds to wait before each new attempt of a failed WAMO batch request")
      ->type_name("SECONDS")
      ->check(CLI::Validator(
          [](const std::string& value) -> std::string {
            double seconds = -1.0;
            // An empty result accepts the value, any other text is the error. Both limits are
            // allowed, while text that is no number, a negative value and NaN are refused, NaN
            // because its comparisons are false. The message spells the limit out, so it has to
            // change together with MAX_RETRY_WAIT_SECONDS.
            if (CLI::detail::lexical_cast(value, seconds) && seconds >= 0.0 && seconds <= MAX_RETRY_WAIT_SECONDS) {
              return {};
            }
            return "must be a number of seconds from 0 to 3600, not " + value;
          },
          ""))
      ->capture_default_str();
}

void add_cache_options(CLI::App& app, CliArguments& a) {
  // The cache switches aren't made exclusive here: --use-cache and --no-cache can both be set
  // after a parse, and the code that reads the arguments has to settle which one counts.
  app.add_flag("--use-cache", a.use_cache, "enable the shared WAMO SQLite cache for this run");
  app.add_option("--cache-db", a.cache_db,
                 "enable and use this explicit WAMO SQLite cache path; unsafe drives and old sidecar files are "
                 "blocked")
      ->type_name("FILE");
  app.add_flag("--cache-info", a.cache_info, "show shared WAMO cache path and statistics");
  app.add_flag("--no-cache", a.no_cache, "disable the shared WAMO cache for this run");
  app.add_flag("--cache-only", a.cache_only, "read only from the local WAMO cache and never query WAMO online");
  app.add_option("--max-cache-age", a.max_cache_age_hours,
                 "serve cached answers that may still change (pending, queued, NEOCP, ITF, not found) only while "
                 "younger than this many hours; 0 asks them again every time; published answers are always served")
      ->type_name("HOURS")
      ->check(CLI::Validator(
          [](const std::string& value) -> std::string {
            double hours = -1.0;
            // Works like the check of --retry-wait, with the message tied to MAX_CACHE_AGE_HOURS
            // in the same way. 0 is valid and means that changeable answers are asked again.
            if (CLI::detail::lexical_cast(value, hours) && hours >= 0.0 && hours <= MAX_CACHE_AGE_HOURS) return {};
            return "must be a number of hours from 0 to 87660, not " + value;
          },
          ""))
      ->capture_default_str();
}

void add_rule_options(CLI::App& app, CliArguments& a) {
  app.add_option("--max-submission-delay-years", a.max_submission_delay_years,
                 "maximum years between observation and submission for a winner candidate; 0 disables this rule")
      ->capture_default_str();
  app.add_flag("--count-two-stations-one-night", a.count_two_stations_one_night,
               "count two different station codes in the same station-local night as two nights; default is off");
  // Still accepted, so that existing command lines keep working. It sets its own field and doesn't
  // switch the option above off.
  app.add_flag("--do-not-count-two-stations-one-night", a.do_not_count_two_stations_one_night,
               "deprecated compatibility option; this is now the default");
}

void add_report_options(CLI::App& app, CliArguments& a) {
  // The function runs only when the option is given; otherwise a.station keeps its initial value.
  app.add_option_function<std::string>(
      "--station", [&a](const std::string& value) { a.station = value; },
      "optional MPC station code; prints the smallest loser distance for this station after the run");
  app.add_flag("--json-summary", a.json_summary,
               "print an additional machine-readable JSON summary with winners, stations, and loser distances");
  app.add_flag("--station-summary", a.station_summary,
               "print per object and opposition who observed and submitted when and which station won, lost or "
               "never competed; the detail file gets every station");
  app.add_flag("--changes", a.changes,
               "after the run, print the rows whose status moved since the last check, and since when it stood");
}

// Problems of a parsed command line that the parser cannot see.
void check_arguments(const CliArguments& a) {
  // These two commands need no observation source and return before the output checks below, so
  // output options given along with them aren't examined.
  const bool independent = a.cache_info || !a.convert_ades.empty();
  if (!independent && a.obs80.empty() && a.input_file.empty() && a.number.empty() && a.mpec.empty() &&
      a.ids.empty()) {
    throw CLI::ValidationError("one of obs80, --input-file, --number, --mpec, or --cache-info is required");
  }
  if (independent) return;
  // Thrown as the parser's own error type, so parse_with reports these problems like any other
  // usage error. Only the first one found is reported.
  if (auto problem = standard_output_conflict(a)) throw CLI::ValidationError(*problem);
  if (auto problem = output_overwrites_input(a)) throw CLI::ValidationError(*problem);
}

// Shared body of both parse_arguments overloads, which differ only in how they hand the arguments
// to the parser. It sets defaults, registers the options, parses, checks, and turns a CLI::Error
// into an exit status and texts; other exceptions pass through to the caller.
template <typename Parse>
ParseOutcome parse_with(Parse&& parse) {
  ParseOutcome outcome;
  // The options write directly into the outcome. After an error the fields may be only partly
  // filled, so a caller has to look at exit_status before using them.
  CliArguments& a = outcome.arguments;
  // The defaults must be set before the options are added: capture_default_str copies the current
  // value into the help text at that moment.
  a.api_url = wamo_api_url();
  a.max_submission_delay_years = DEFAULT_MAX_SUBMISSION_DELAY_YEARS;
  a.retry_wait_seconds = WAMO_RETRY_WAIT_SECONDS;
  // Converts to fractional hours, the unit of the option; 90 minutes would become 1.5.
  a.max_cache_age_hours = std::chrono::duration<double, std::ratio<3600>>(DEFAULT_MAX_CACHE_AGE).count();

  CLI::App app{"Query WAMO for one obs80 line or a file with obs80 lines", "vemora_cli"};
  app.get_formatter()->column_width(44);
  // Mistyped options are kept aside, so the error can name the one meant.
  app.allow_extras();
  cmdline::add_version_flag(app);
  add_source_options(app, a);
  add_output_options(app, a);
  add_service_options(app, a);
  add_cache_options(app, a);
  add_rule_options(app, a);
  add_report_options(app, a);

  try {
    parse(app);
    // Runs before check_arguments, so a misspelt option is named as such instead of being hidden
    // behind a complaint about a missing source.
    cmdline::reject_leftover_arguments(app);
    check_arguments(a);
  } catch (const CLI::Error& e) {
    // CLI11 also reports a request for help by throwing, with status 0, so this path serves
    // successful stops too. Every other status becomes EXIT_USAGE.
    cmdline::ParseStop stop = cmdline::parse_stop(app, e);
    outcome.exit_status = stop.status == 0 ? EXIT_OK : EXIT_USAGE;
    outcome.out_text = std::move(stop.out);
    outcome.error_text = std::move(stop.err);
  }
  return outcome;
}

}  // namespace

// Clamps before rounding, so values that didn't come through the option's check also stay in
// range. 1.5 hours give 5400 seconds, and anything under half a second becomes 0.
std::chrono::seconds max_cache_age_duration(double hours) {
  return std::chrono::seconds(std::llround(std::clamp(hours, 0.0, MAX_CACHE_AGE_HOURS) * 3600.0));
}

// Same scheme in milliseconds: 0.25 gives 250, -1 gives 0, and a value above
// MAX_RETRY_WAIT_SECONDS gives that maximum.
std::chrono::milliseconds retry_wait_duration(double seconds) {
  return std::chrono::milliseconds(std::llround(std::clamp(seconds, 0.0, MAX_RETRY_WAIT_SECONDS) * 1000.0));
}

// argv[0] is taken as the program name and not parsed as an argument.
ParseOutcome parse_arguments(int argc, const char* const* argv) {
  return parse_with([&](CLI::App& app) { app.parse(argc, argv); });
}

// Expects the arguments without a program name: {"--mpec", "2025-A1"} is handed on as {"2025-A1",
// "--mpec"}.
ParseOutcome parse_arguments(const std::vector<std::string>& arguments) {
  // CLI11 takes a vector with the last argument first.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  // The parser uses up the vector it is given, which is why it gets the local copy and not the
  // caller's list.
  return parse_with([&](CLI::App& app) { app.parse(reversed); });
}

}  // namespace vemora::cli

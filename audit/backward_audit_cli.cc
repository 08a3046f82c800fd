// SPDX-License-Identifier: BSD-3-Clause
#include "audit/backward_audit_cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "audit/station_difference.h"
#include "cmdline/parse_stop.h"

namespace vemora::audit {

// Parses the command line, then runs the audit without a window or hands over to one.
// backward_audit_main calls parse_args first; if that sets exit_status, the texts are printed and
// the program ends there. Otherwise the headless flag picks run_headless, which audits on the
// calling thread and prints through safe_print, or the window function passed in by the caller.
ParseOutcome parse_args(const std::vector<std::string>& arguments) {
  ParseOutcome outcome;
  AuditArguments& a = outcome.arguments;
  AuditSettings& s = a.settings;
  // Plain integers for the parser, preset so that the help shows the defaults. They go back into
  // the settings after a successful parse.
  std::int64_t timeout = s.timeout.count();
  std::int64_t object_timeout = s.object_timeout.count();

  CLI::App app{"Vemora backward audit GUI/headless runner", "vemora_backward_audit_gui"};
  app.get_formatter()->column_width(30);
  app.add_option("--start-number", s.start_number, "highest number to check; default: the latest numbered object");
  app.add_option("--min-number", s.min_number, "lowest number to check")->capture_default_str();
  app.add_option("--max-checks", s.max_checks, "stop after this many numbers; 0 means no limit")->capture_default_str();
  app.add_option("--timeout", timeout, "seconds for each web request and for the CLI's own requests")
      ->capture_default_str();
  app.add_option("--object-timeout", object_timeout, "seconds that one run of the CLI may take")->capture_default_str();
  app.add_option("--batch-size", s.batch_size, "WAMO batch size handed to the CLI")->capture_default_str();
  app.add_option("--progress-every", s.progress_every, "rewrite the report every this many checked numbers")
      ->capture_default_str();
  app.add_flag("--headless", a.headless, "run without window and print progress lines");
  // The empty group name keeps an option out of the help text; it still parses as usual.
  app.add_flag("--autostart", a.autostart)->group("");
  app.add_option("--screenshot", a.screenshot_dir)->group("");
  cmdline::add_version_flag(app);
  // Lets unknown arguments through parse(), so that reject_leftover_arguments deals with them
  // inside the same try block.
  app.allow_extras();

  try {
    // CLI11 expects an argument vector last item first: "--timeout", "60" has to arrive as "60",
    // "--timeout".
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    app.parse(reversed);
    cmdline::reject_leftover_arguments(app);
  } catch (const CLI::Error& e) {
    cmdline::ParseStop stop = cmdline::parse_stop(app, e);
    outcome.out_text = std::move(stop.out);
    outcome.error_text = std::move(stop.err);
    // CLI11 throws for a help request too, so status 0 has to be told apart here; other parser
    // statuses are folded into EXIT_AUDIT_USAGE.
    outcome.exit_status = stop.status == 0 ? EXIT_AUDIT_OK : EXIT_AUDIT_USAGE;
    return outcome;
  }
  s.timeout = std::chrono::seconds(timeout);
  s.object_timeout = std::chrono::seconds(object_timeout);
  return outcome;
}

void safe_print(std::string_view text) {
  std::string line(text);
  line += '\n';
  (void)std::fwrite(line.data(), 1, line.size(), stdout);
  (void)std::fflush(stdout);
  // Resets the stream's error mark, so a failed write does not stay on record for later output.
  std::clearerr(stdout);
}

int run_headless(const AuditSettings& settings, const AuditHooks& hooks) {
  AuditSettings used = settings;
  // Headless runs keep interval rewrites on: 0 becomes 100, and the next line raises a negative
  // value such as -5 to 1.
  if (used.progress_every == 0) used.progress_every = 100;
  used.progress_every = std::max<std::int64_t>(used.progress_every, 1);
  try {
    // Passes no pause flag, so nothing can pause or stop this audit through one.
    const AuditResult result = run_backward_audit(
        used, [](const std::string& text) { safe_print(text); }, nullptr, hooks);
    safe_print("REPORT=" + result.report_path.string());
    safe_print("START=" + std::to_string(result.start_number) + " CHECKED=" + std::to_string(result.checked));
    // Finding a difference is not a failure: both branches end with EXIT_AUDIT_OK.
    if (result.first_difference) {
      const compare::ComparisonRow& row = *result.first_difference;
      std::string line = "FIRST_DIFFERENCE OBJECT=";
      line += row_field(row, "object");
      line += " MPC=";
      line += row_field(row, "mpc_station_code");
      line += ' ';
      line += row_field(row, "mpc_station_name");
      line += " WAMO=";
      line += row_field(row, "wamo_station");
      line += ' ';
      line += row_field(row, "wamo_station_name");
      line += " BASIS=";
      line += row_field(row, "mpc_comparison_basis");
      line += ": ";
      line += row_field(row, "mpc_comparison_value");
      safe_print(line);
    } else {
      safe_print("NO_DIFFERENCE");
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return EXIT_AUDIT_ERROR;
  }
  return EXIT_AUDIT_OK;
}

int backward_audit_main(const std::vector<std::string>& arguments, const AuditHooks& hooks, const WindowFn& window) {
  const ParseOutcome outcome = parse_args(arguments);
  // Asks whether a status is set, not for its value, since EXIT_AUDIT_OK must end the program here
  // as well.
  if (outcome.exit_status) {
    if (!outcome.out_text.empty()) std::fputs(outcome.out_text.c_str(), stdout);
    if (!outcome.error_text.empty()) std::fputs(outcome.error_text.c_str(), stderr);
    return *outcome.exit_status;
  }
  if (outcome.arguments.headless) return run_headless(outcome.arguments.settings, hooks);
  return window(outcome.arguments, hooks);
}

}  // namespace vemora::audit

// SPDX-License-Identifier: BSD-3-Clause
#include "audit/backward_audit.h"

#include <algorithm>
#include <string>

#include "audit/difference_report.h"
#include "audit/runtime_paths.h"
#include "audit/station_difference.h"

namespace vemora::audit {
namespace {

// Checks object numbers downwards and gathers the rows whose station codes differ.
// run_backward_audit takes the start number from the settings or searches for the latest one, then
// lets hooks.run_one compare one number at a time and judges the row with station_codes_differ.
// Differences and counters build up in the result, from which the report is rewritten during the
// walk and at its end. An exception, a stop included, leaves without that last rewrite.
void report(const ProgressFn& progress, const std::string& text) {
  if (progress) progress(text);
}

}  // namespace

AuditResult run_backward_audit(const AuditSettings& settings, const ProgressFn& progress, const PauseFlag* pause,
                               const AuditHooks& hooks) {
  const RuntimePaths paths = runtime_paths();
  const std::filesystem::path work_dir = audit_work_dir(paths.root);
  std::filesystem::create_directories(work_dir);

  AuditResult result;
  result.report_path = difference_report_path(paths.root);
  if (settings.start_number) {
    result.start_number = *settings.start_number;
  } else {
    report(progress, "Ermittle letzte nummerierte MPC-Nummer ...");
    result.start_number = find_latest_number(settings.timeout, progress, pause, hooks.object_exists);
  }
  const ObservatoryCodes station_names = hooks.load_station_names();
  const auto rewrite = [&] {
    write_difference_report(result.report_path, result.differences, result.start_number, result.checked);
  };

  for (std::int64_t number = result.start_number; number >= settings.min_number; --number) {
    wait_if_paused(pause);
    // With start 500, minimum 1 and a limit of 3, the numbers 500, 499 and 498 are compared and
    // the walk ends at 497.
    if (settings.max_checks != 0 && result.checked >= settings.max_checks) break;
    ++result.checked;
    report(progress, "Prüfe " + std::to_string(number) + " (" + std::to_string(result.checked) + ")");
    compare::ComparisonRow row = hooks.run_one(paths.cli_path, number, paths.root, work_dir, settings.timeout,
                                               settings.object_timeout, settings.batch_size, station_names);
    // A stop may have cut this comparison short (its child ended early), so
    // its row says nothing about the number.
    throw_if_stopped(pause);
    if (station_codes_differ(row)) {
      // The copy must come before the move on the next line, which leaves row without dependable
      // content.
      if (!result.first_difference) result.first_difference = row;
      result.differences.push_back(std::move(row));
      rewrite();
      report(progress, "Unterschied gefunden bei " + std::to_string(number) + "; Audit läuft weiter.");
    }
    // An interval of 0 turns these rewrites off; a negative one counts as 1.
    if (settings.progress_every != 0 && result.checked % std::max<std::int64_t>(settings.progress_every, 1) == 0) {
      rewrite();
    }
  }
  // Also runs when the start lies below the minimum, so a walk without checks still writes its
  // report.
  rewrite();
  return result;
}

}  // namespace vemora::audit

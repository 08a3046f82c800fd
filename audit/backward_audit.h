// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "audit/latest_number.h"
#include "audit/pause_flag.h"
#include "compare/run_one.h"
#include "sources/observatory_codes.h"

namespace vemora::audit {

struct AuditSettings {
  std::optional<std::int64_t> start_number;  // none: find the latest numbered object first
  std::int64_t min_number = 1;
  std::int64_t max_checks = 0;  // 0: no limit
  std::chrono::seconds timeout{30};
  std::chrono::seconds object_timeout{300};
  int batch_size = 1000;
  std::int64_t progress_every = 100;  // rewrite the report every this many numbers; 0: only on events
};

using RunOneFn = std::function<compare::ComparisonRow(
    const std::filesystem::path& cli_path, std::int64_t obj, const std::filesystem::path& root,
    const std::filesystem::path& work_dir, std::chrono::seconds timeout, std::chrono::seconds object_timeout,
    int batch_size, const ObservatoryCodes& station_names)>;
using StationNamesFn = std::function<ObservatoryCodes()>;

// The outside effects of an audit: the comparison of one number, the
// existence probe of the latest-number search and the observatory names.
// Tests replace them; real_audit_hooks() gives the real ones.
struct AuditHooks {
  RunOneFn run_one;
  ExistsFn object_exists;
  StationNamesFn load_station_names;
};

AuditHooks real_audit_hooks();

struct AuditResult {
  std::optional<compare::ComparisonRow> first_difference;
  std::vector<compare::ComparisonRow> differences;
  std::int64_t start_number = 0;
  std::int64_t checked = 0;
  std::filesystem::path report_path;
};

// Walks from the start number down to the minimum, one comparison per number,
// collecting the differences and rewriting the report after each difference,
// every report interval and at the end. Pausing takes effect between numbers.
// A stop request on the flag ends it with AuditStopped at the next pause point
// or right after the running comparison, leaving the report as last written.
AuditResult run_backward_audit(const AuditSettings& settings, const ProgressFn& progress, const PauseFlag* pause,
                               const AuditHooks& hooks);
AuditResult run_backward_audit(const AuditSettings& settings, const ProgressFn& progress, const PauseFlag* pause);

}  // namespace vemora::audit

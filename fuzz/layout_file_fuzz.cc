// SPDX-License-Identifier: BSD-3-Clause
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "inspector/core/layout/layout_file.h"

// The layout file is read at every start, whoever wrote it: any bytes, any
// depth must be refused or taken over into settings the window can save and
// read back, never crash it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vemora::inspector;
  const LayoutRead read = layout_from_text(std::string_view(reinterpret_cast<const char*>(data), size));
  if (read.too_deep && read.data) __builtin_trap();
  if (!read.data) return 0;
  if (!read.data->is_object()) __builtin_trap();
  LayoutSnapshot snapshot;
  restore_layout_values(*read.data, snapshot.settings, snapshot.histories);
  layout_is_complete(*read.data);
  const InspectorSettings& s = snapshot.settings;
  if (s.input_progress_threshold < 0 || s.number_history_limit < 0 || s.file_history_limit < 0 ||
      s.mpec_history_limit < 0)
    __builtin_trap();
  if (!(s.max_submission_delay_years >= 0) || !std::isfinite(s.max_submission_delay_years)) __builtin_trap();
  if (!is_table_filter_mode(s.table_filter_mode)) __builtin_trap();
  if (s.problem_rows_only != (s.table_filter_mode == "problem") && s.table_filter_mode != "all") __builtin_trap();
  const auto within = [](const std::vector<std::string>& list, int limit) {
    return limit <= 0 || list.size() <= static_cast<std::size_t>(limit);
  };
  if (!within(snapshot.histories.number, s.number_history_limit) ||
      !within(snapshot.histories.file, s.file_history_limit) || !within(snapshot.histories.mpec, s.mpec_history_limit))
    __builtin_trap();
  if (!layout_from_text(layout_text(collect_layout(snapshot))).data) __builtin_trap();
  return 0;
}

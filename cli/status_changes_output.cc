// SPDX-License-Identifier: BSD-3-Clause
#include "cli/status_changes_output.h"

#include "base/ascii_text.h"
#include "engine/rows/status_change.h"

namespace vemora::cli {

// Collects one line per changed row under a heading that holds their count. The heading's place is
// reserved first and filled last, when the count is known.
std::vector<std::string> status_change_lines(const std::vector<WamoMatchRow>& rows) {
  std::vector<std::string> lines(1);
  std::size_t changed = 0;
  for (const WamoMatchRow& row : rows) {
    if (!status_changed(row)) continue;
    ++changed;
    // A row without an identifier is named by its input line.
    std::string asked(ascii::trim_space(row.identifier.empty() ? row.input_line : row.identifier));
    const std::string_view obs_id = ascii::trim_space(row.obs_id);
    // The obsID is added only where it tells more than the name already shown.
    if (!obs_id.empty() && obs_id != asked) asked.append(" [").append(obs_id).append("]");
    lines.push_back(asked + ": " + status_change_text(row));
  }
  lines.front() =
      "Status changes since the last check: " + (changed == 0 ? std::string("none") : std::to_string(changed));
  return lines;
}

}  // namespace vemora::cli

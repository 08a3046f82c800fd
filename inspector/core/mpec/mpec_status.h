// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"
#include "engine/rows/match_row.h"

namespace vemora::inspector {

// The MPEC context of the window: what was loaded from a circular and what
// was appended to it. The last duplicate lines live with the input panel,
// which every download replaces them in.
struct MpecContextState {
  std::optional<UtcTime> issue_time;
  std::string status_reference;    // "MPEC 2026-N10"
  std::string object_designation;  // unpacked, from the circular's lines
  std::string object_field;        // columns 1-12 of its first line
  std::string extra_info;          // MPC/SBX enrichment, or "NEOCP/PCP: ..." after a candidate download
  int loaded_line_count = 0;
  int appended_line_count = 0;
  int hidden_duplicate_count = 0;

  bool active() const {
    return !status_reference.empty() || !object_designation.empty() || issue_time.has_value() || !extra_info.empty();
  }
};

// "2026-07-12 14:05 UT"; empty without a time.
std::string _format_mpec_issue_for_title(const std::optional<UtcTime>& issue_time);
std::string _format_mpec_object_for_title(std::string_view designation);

// Over the "found" rows, the distinct margin object keys: one gives
// "MPEC/MPC as 1 object", more "MPEC/MPC check (n groups)"; none gives empty.
std::string _mpec_object_group_status_text(const std::vector<WamoMatchRow>& rows, std::string_view lang);

// The status line under the control bar, "MPEC: " and its parts.
std::string _mpec_status_text(const MpecContextState& state, std::string_view object_group_status,
                              std::string_view lang);

// The width the status line may fill: the label's width less 12 pixels; before
// the label is laid out (40 or less) the window's width less 40, at least 200,
// and 700 when the window's width is not known either.
int mpec_status_available_width(int label_width, std::optional<int> window_width);

struct MpecStatusFit {
  int point_size = 10;
  bool wrap = false;
  int wrap_width = 0;  // only when wrapping
};

// The largest size from min(UI size, 10) down to 8 at which the text fits on
// one line; else size 8 (or less) with wrapping at max(120, available). The
// measure gives the text's width at a size, or none when measuring failed,
// which keeps the largest size without wrapping.
MpecStatusFit _fit_mpec_status_line(int ui_font_size, int available_width,
                                    const std::function<std::optional<int>(int point_size)>& text_width);

// The body of the MPEC info window; the addresses only with a designation.
std::string mpec_info_text(const MpecContextState& state, std::string_view mpc_address, std::string_view sbx_address,
                           std::string_view lang);

}  // namespace vemora::inspector

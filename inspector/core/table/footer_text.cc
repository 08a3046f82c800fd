// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/table/footer_text.h"

#include <vector>

#include "base/ascii_text.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {

// Collects the parts in display order and joins those that are not blank, so an empty filter
// status leaves no doubled separator; without rows the object line is returned alone.
std::string footer_line_text(std::string_view discovered_line, std::string_view no_discovered_line, int run_rows,
                             std::string_view mpec_extra_info, std::string_view filter_status, std::string_view lang) {
  const std::string first = discovered_line.empty() ? std::string(no_discovered_line) : std::string(discovered_line);
  if (run_rows <= 0) return first;
  std::vector<std::string> parts{first};
  if (ascii::starts_with_ignoring_case(mpec_extra_info, "neocp/pcp:")) {
    // The prefix test guarantees a colon, so find cannot fail here: "NEOCP/PCP: list" leaves
    // "list" as the source.
    const std::string value = trim_text(mpec_extra_info.substr(mpec_extra_info.find(':') + 1));
    parts.push_back(ui_text(lang, "table", "footer_data_source", {{"source", value}}));
  }
  parts.emplace_back(filter_status);
  parts.push_back(ui_text(lang, "table", "footer_colors"));
  std::string out;
  for (const auto& part : parts) {
    if (trim_text(part).empty()) continue;
    if (!out.empty()) out += " | ";
    out += part;
  }
  return out;
}

}  // namespace vemora::inspector

// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/input/chunked_fill.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "inspector/core/text/text_lines.h"

namespace vemora::inspector {

int chunk_line_limit(int total) { return total > LARGE_INPUT_LINES ? LARGE_CHUNK_LINES : CHUNK_LINES; }

bool shows_progress_window(int total, int threshold) {
  if (threshold < 0) threshold = DEFAULT_PROGRESS_THRESHOLD;
  return total > 0 && (threshold == 0 || total >= threshold);
}

int progress_percent(int current, int total) {
  if (total <= 0) return 100;
  const double pct = std::round(static_cast<double>(current) / total * 100.0);
  return static_cast<int>(std::clamp(pct, 0.0, 100.0));
}

std::string progress_text(int current, int total) {
  return std::to_string(progress_percent(current, total)) + "% (" + std::to_string(current) + "/" +
         std::to_string(total) + ")";
}

std::string footer_line_text(std::string_view discovered_line, std::string_view no_discovered_line, int table_rows,
                             std::string_view mpec_extra_info, std::string_view filter_status, std::string_view lang) {
  const std::string first = discovered_line.empty() ? std::string(no_discovered_line) : std::string(discovered_line);
  if (table_rows <= 0) return first;
  const bool de = lang == "de";
  std::vector<std::string> parts{first};
  if (starts_with_ignoring_case(mpec_extra_info, "neocp/pcp:")) {
    const std::string value = trim_text(mpec_extra_info.substr(mpec_extra_info.find(':') + 1));
    parts.push_back((de ? "Datenquelle: " : "Data source: ") + value);
  }
  parts.emplace_back(filter_status);
  parts.emplace_back(de ? "Farben: gleiche Opposition = gleiche Farbe; grau = unbekannt; orange = Winner; blau = aktuelle "
                          "Zeile"
                        : "Colors: same opposition = same color; gray = unknown; orange = winner; blue = current line");
  std::string out;
  for (const auto& part : parts) {
    if (trim_text(part).empty()) continue;
    if (!out.empty()) out += " | ";
    out += part;
  }
  return out;
}

}  // namespace vemora::inspector

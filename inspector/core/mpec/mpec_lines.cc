// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/mpec/mpec_lines.h"

#include "engine/formats/designation.h"
#include "inspector/core/input/object_page_text.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/core/text/ui_texts.h"
#include "sources/mpc_loader.h"

namespace vemora::inspector {

std::string _guess_mpec_object_designation(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    // Lines whose designation trims to nothing are passed over, so leading headers or blank lines
    // do not stop the search.
    std::string designation = trim_text(_unpack_obs80_designation(line));
    if (!designation.empty()) return designation;
  }
  return {};
}

std::string _obs80_object_field_from_lines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    const std::string_view text = strip_line_end(line);
    if (is_blank(text)) continue;
    // A non-blank line shorter than 12 characters is widened: one of 7 characters gets 5 blanks,
    // so the following columns cannot shift when the field is written onto another line.
    std::string field(text.substr(0, 12));
    field.resize(12, ' ');
    return field;
  }
  return {};
}

std::string _rewrite_obs80_object_field(std::string_view content, std::string_view object_field) {
  // The count in substr is clamped, so a short field is taken whole and then padded. An empty
  // field becomes 12 blanks, which erases the columns instead of leaving them alone.
  std::string field(object_field.substr(0, 12));
  field.resize(12, ' ');
  std::string out;
  bool first = true;
  for (std::string_view line : split_lines(content)) {
    if (!first) out += '\n';
    first = false;
    // The length test also guards substr(12), which throws on a shorter line. A line of exactly 12
    // characters becomes the field alone.
    if (!is_blank(line) && line.size() >= 12) {
      out += field;
      out.append(line.substr(12));
    } else {
      out.append(line);
    }
  }
  return out;
}

std::string mpec_label(std::string_view history_value, std::string_view designation, std::string_view lang) {
  std::string label(history_value);
  if (!designation.empty())
    label += " | " + ui_text(lang, "mpec", "status_object", {{"object", std::string(designation)}});
  return label;
}

std::string mpec_object_data_label(std::string_view designation) {
  return "MPC-Objektdaten zu " + std::string(designation);
}

std::string mpec_mpc_enrichment_part(std::string_view page, std::string_view pending_text, std::string_view lang) {
  const std::string sentence = _extract_discovered_object_line(page);
  // A sentence equal to the pending text does not end the function: the page can still count as
  // loaded below. The "MPC: " prefix is one that _mpec_status_text looks for in the extra
  // information.
  if (!sentence.empty() && sentence != pending_text) return "MPC: " + sentence;
  if (!is_blank(page) && !_has_unknown_object(page)) return ui_text(lang, "mpec", "status_mpc_loaded");
  return {};
}

std::string mpec_sbx_enrichment_part(std::string_view page, std::string_view lang) {
  const std::string text = _parse_html_tooltip_text(page);
  if (text.empty() || contains_ignoring_case(text, "not found")) return {};
  return ui_text(lang, "mpec", "status_sbx_loaded");
}

}  // namespace vemora::inspector

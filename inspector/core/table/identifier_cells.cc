// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/table/identifier_cells.h"

#include "engine/formats/identifiers.h"
#include "engine/rows/status_category.h"
#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {

std::string _format_status_category(const WamoMatchRow& row, std::string_view lang) {
  const std::string& category = row.status_category;
  if (category.empty()) return "-";
  if (category == STATUS_QUEUED) {
    if (row.queue_name.empty()) return ui_text(lang, "table", "category_queued_unnamed");
    return ui_text(lang, "table", "category_queued", {{"queue", row.queue_name}});
  }
  const std::string key = "category_" + category;
  const std::string text = ui_text(lang, "table", key);
  return text == key ? category : text;
}

std::string _format_identifier_kind(std::string_view kind, std::string_view lang) {
  if (kind.empty()) return "-";
  const std::string key = "kind_" + std::string(kind);
  const std::string text = ui_text(lang, "table", key);
  return text == key ? std::string(kind) : text;
}

std::string identifier_origin_suffix(const WamoMatchRow& row, std::string_view lang) {
  if (row.identifier_kind.empty() || row.identifier_kind == IDENTIFIER_OBS80) return {};
  const std::string kind = _format_identifier_kind(row.identifier_kind, lang);
  if (row.ack_submission_id.empty() && row.ack_line.empty()) return " (" + kind + ")";
  return " (" + ui_text(lang, "table", "kind_from_acknowledgement", {{"kind", kind}}) + ")";
}

}  // namespace vemora::inspector

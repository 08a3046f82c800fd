// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/table/identifier_cells.h"

#include <chrono>

#include <fmt/format.h>

#include "base/ascii_text.h"
#include "engine/formats/identifiers.h"
#include "engine/rows/status_category.h"
#include "engine/rows/status_change.h"
#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {
namespace {

// Words a row's status, its status change and its identifier kind in the requested language. A
// status change sets the earlier category beside the current one, and both go through
// _format_status_category, the earlier one by way of a temporary row, so the two sides follow the
// same rules. Categories and kinds become text keys by a prefix; a key that comes back unchanged
// counts as having no text, and the raw value is shown instead.
std::string minute_text(UtcTime time) {
  const auto minutes = std::chrono::floor<std::chrono::minutes>(time);
  const auto day = std::chrono::floor<std::chrono::days>(minutes);
  const std::chrono::year_month_day date(day);
  const std::chrono::hh_mm_ss clock(minutes - day);
  return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                     clock.minutes().count());
}

// "MPS   145016" as "MPS 145016": references come padded to their columns.
std::string single_spaced(std::string_view text) {
  std::string out;
  for (char c : ascii::trim_space(text)) {
    if (!ascii::is_space(c)) {
      out += c;
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
  }
  return out;
}

std::string category_text(std::string_view category, std::string_view queue, std::string_view lang) {
  WamoMatchRow row;
  row.status_category = std::string(category);
  row.queue_name = std::string(queue);
  return _format_status_category(row, lang);
}

}  // namespace

std::string _format_status_category(const WamoMatchRow& row, std::string_view lang) {
  const std::string& category = row.status_category;
  if (category.empty()) return "-";
  // Queued is handled apart from the general keys because its text can name the queue.
  if (category == STATUS_QUEUED) {
    if (row.queue_name.empty()) return ui_text(lang, "table", "category_queued_unnamed");
    return ui_text(lang, "table", "category_queued", {{"queue", row.queue_name}});
  }
  const std::string key = "category_" + category;
  const std::string text = ui_text(lang, "table", key);
  return text == key ? category : text;
}

std::string _format_status_change(const WamoMatchRow& row, std::string_view lang) {
  if (!status_changed(row)) return {};
  // The queue is passed empty, so an earlier queued status gets the unnamed wording and not the
  // name of the row's current queue.
  std::string text = category_text(row.previous_category, {}, lang);
  if (row.previous_since)
    text += ui_text(lang, "table", "change_since", {{"time", minute_text(*row.previous_since)}});
  std::string now = _format_status_category(row, lang);
  // A publication reference says more than the category, so it replaces that text. When both
  // reference fields are blank, the category text stays.
  if (row.status_category == STATUS_PUBLISHED) {
    std::string reference = single_spaced(row.published_in_mps);
    if (reference.empty()) reference = single_spaced(row.ref);
    if (!reference.empty()) now = ui_text(lang, "table", "change_published_in", {{"reference", reference}});
  }
  text += " -> " + now;
  const std::string& designation = row.identified_as.empty() ? row.iau_desig : row.identified_as;
  // With the same category on both sides the arrow alone would show no difference, so the
  // designation is added to tell what is new.
  if (row.previous_category == row.status_category && !designation.empty())
    text += ui_text(lang, "table", "change_identified_as", {{"designation", designation}});
  return text;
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
  // Either acknowledgement field is enough for the longer wording. The leading blank lets the
  // suffix be appended directly to an identifier.
  if (row.ack_submission_id.empty() && row.ack_line.empty()) return " (" + kind + ")";
  return " (" + ui_text(lang, "table", "kind_from_acknowledgement", {{"kind", kind}}) + ")";
}

}  // namespace vemora::inspector

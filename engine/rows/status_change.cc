// SPDX-License-Identifier: BSD-3-Clause
#include "engine/rows/status_change.h"

#include <chrono>
#include <cstdio>

#include "base/ascii_text.h"
#include "engine/rows/status_category.h"

namespace vemora {
namespace {

// Puts a row's current state and its recorded change into short English phrases.
// status_change_text joins the old state, an arrow and the result of status_state_text, and both
// take their wording from one table keyed by category. The row is only read, so status_category
// must be filled beforehand; left empty, it reads as "unknown".
struct Words {
  std::string_view category;
  std::string_view words;
};

constexpr Words WORDS[] = {
    {STATUS_PUBLISHED, "published"},
    {STATUS_PENDING, "pending"},
    {STATUS_QUEUED, "queued"},
    {STATUS_NEOCP, "on the NEOCP"},
    {STATUS_ITF, "in the ITF"},
    {STATUS_UNIDENTIFIED, "unidentified"},
    {STATUS_NEAR_DUPLICATE, "near-duplicate"},
    {STATUS_REJECTED, "rejected"},
    {STATUS_DELETED, "deleted"},
    {STATUS_NOT_FOUND, "not found"},
    {STATUS_MALFORMED, "malformed"},
    {STATUS_ERROR, "error"},
    {STATUS_OTHER, "other"},
};

// Cuts to the minute without rounding: 12:34:59 gives 12:34. Flooring, unlike truncation, also
// keeps times before 1970 on their own day, with a clock that is not negative.
std::string minute_text(UtcTime time) {
  const auto minutes = std::chrono::floor<std::chrono::minutes>(time);
  const auto day = std::chrono::floor<std::chrono::days>(minutes);
  const std::chrono::year_month_day date(day);
  const std::chrono::hh_mm_ss clock(minutes - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()));
  return text;
}

// "MPS   145016" as "MPS 145016": references come padded to their columns.
std::string single_spaced(std::string_view text) {
  std::string out;
  for (char c : ascii::trim_space(text)) {
    if (ascii::is_space(c)) {
      // Only the first space of a run is kept; the trim above already removed those at the ends.
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

bool status_changed(const WamoMatchRow& row) { return !row.previous_category.empty(); }

std::string_view status_category_words(std::string_view category) {
  for (const Words& entry : WORDS) {
    if (entry.category == category) return entry.words;
  }
  // An unlisted key comes back as the caller's own view, so its text must outlive the result.
  return category.empty() ? std::string_view("unknown") : category;
}

std::string status_state_text(const WamoMatchRow& row) {
  std::string text(status_category_words(row.status_category));
  if (row.status_category == STATUS_PUBLISHED) {
    std::string reference = single_spaced(row.published_in_mps);
    // The row's general reference stands in when the MPS field is blank.
    if (reference.empty()) reference = single_spaced(row.ref);
    if (!reference.empty()) text.append(" in ").append(reference);
  } else if (row.status_category == STATUS_QUEUED && !row.queue_name.empty()) {
    text.append(" in ").append(row.queue_name);
  }
  return text;
}

// A full result reads "pending since 2024-03-01 10:05 -> published in MPS 145016"; an unchanged
// row gives an empty string.
std::string status_change_text(const WamoMatchRow& row) {
  if (!status_changed(row)) return {};
  std::string text(status_category_words(row.previous_category));
  if (row.previous_since) text.append(" since ").append(minute_text(*row.previous_since));
  text.append(" -> ").append(status_state_text(row));
  const std::string_view designation = row.identified_as.empty() ? row.iau_desig : row.identified_as;
  // With the same category on both sides the arrow alone would show no difference, so the
  // designation is added.
  if (row.previous_category == row.status_category && !designation.empty()) {
    text.append(" (identified as ").append(designation).append(")");
  }
  return text;
}

}  // namespace vemora

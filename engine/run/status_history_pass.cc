// SPDX-License-Identifier: BSD-3-Clause
#include "engine/run/status_history_pass.h"

#include <chrono>

#include "base/ascii_text.h"
#include "engine/cache/answer_freshness.h"
#include "engine/cache/response_cache.h"

namespace vemora {

StatusSighting status_sighting(const WamoMatchRow& row, UtcTime seen_at) {
  StatusSighting sighting;
  const std::string_view obs_id = ascii::trim_space(row.obs_id);
  const std::string_view identifier = ascii::trim_space(row.identifier);
  if (!obs_id.empty()) {
    sighting.subject = std::string(obs_id);
    // The comparison is between trimmed texts, so an identifier that differs from the obsID only
    // by outer spaces sets no fallback.
    if (identifier != obs_id) sighting.fallback_subject = std::string(identifier);
  } else {
    sighting.subject = std::string(identifier);
  }
  StatusRecord& record = sighting.record;
  // Cut to whole seconds: 12:00:05.9 is recorded as 12:00:05.
  record.seen_at = std::chrono::floor<std::chrono::seconds>(seen_at);
  record.status = std::string(ascii::trim_space(row.status));
  record.category = row.status_category;
  record.identified_as = std::string(ascii::trim_space(row.identified_as.empty() ? row.iau_desig : row.identified_as));
  record.reference = std::string(ascii::trim_space(row.published_in_mps.empty() ? row.ref : row.published_in_mps));
  return sighting;
}

// The identifier is required even for a row that has an obsID.
bool is_recorded_answer(const WamoMatchRow& row) {
  return !row.answered_from_cache && row.source != "error" && !ascii::trim_space(row.identifier).empty();
}

void apply_status_history(std::vector<WamoMatchRow>& rows, std::string_view api_url, UtcTime now) {
  if (!is_wamo_cache_enabled()) return;
  std::vector<StatusSighting> sightings;
  // Skipped rows make the sightings shorter than the rows, so this keeps each sighting's row. If
  // row 1 of three came from the cache, it holds 0 and 2, and sighting 1 leads back to row 2.
  std::vector<std::size_t> row_of;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!is_recorded_answer(rows[i])) continue;
    sightings.push_back(status_sighting(rows[i], now));
    row_of.push_back(i);
  }
  if (sightings.empty()) return;
  // One call records all sightings and gives back the earlier records, read below by the same
  // index k.
  const std::vector<std::optional<StatusRecord>> before = record_status_sightings(api_url, sightings);
  for (std::size_t k = 0; k < sightings.size(); ++k) {
    // An observation with no earlier record is not marked: a first sighting is no change.
    if (!before[k] || !status_record_differs(*before[k], sightings[k].record)) continue;
    WamoMatchRow& row = rows[row_of[k]];
    row.previous_category = before[k]->category;
    row.previous_since = before[k]->seen_at;
    // Taken from the new record, so the row shows the same whole second as the history, not the
    // finer now.
    row.changed_at = sightings[k].record.seen_at;
  }
}

std::string stale_cache_rows_warning(std::size_t rows, std::chrono::seconds max_age) {
  // Both language halves use the same hours and count texts, so they cannot disagree.
  const std::string hours = hours_text(max_age);
  const std::string count = std::to_string(rows);
  return "WAMO cache only: " + count + " rows from answers older than " + hours +
         " hours; their status may have changed since / Nur Cache: " + count + " Zeilen aus Antworten älter als " +
         hours + " Stunden; ihr Status kann sich seither geändert haben.";
}

}  // namespace vemora

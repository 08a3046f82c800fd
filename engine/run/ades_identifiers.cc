// SPDX-License-Identifier: BSD-3-Clause
#include "engine/run/ades_identifiers.h"

#include <optional>
#include <unordered_map>
#include <utility>

#include "base/ascii_text.h"
#include "engine/formats/ades.h"

namespace vemora {
namespace {

// Folds the text character by character without copying it; word must already be in lower case. An
// empty word is never found.
bool contains_lowered(std::string_view text, std::string_view word) {
  if (word.empty() || text.size() < word.size()) return false;
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    std::size_t j = 0;
    while (j < word.size() && ascii::to_lower(text[i + j]) == word[j]) ++j;
    if (j == word.size()) return true;
  }
  return false;
}

// The identifier WAMO is asked by for one record, if it has one that reads.
std::optional<WamoIdentifier> identifier_of(const AdesRecord& record) {
  // A readable obsID is taken before trkSub is looked at. The trkSub counts only together with a
  // valid station, because the two are asked as one text, joined by a blank.
  std::string obsid = _ades_field(record, {"obsID"});
  if (is_obsid(obsid)) return WamoIdentifier{std::move(obsid), std::string(IDENTIFIER_OBSID), 0, {}, {}, {}};
  const std::string trksub = _ades_field(record, {"trkSub"});
  const std::string station = _ades_field(record, {"stn", "station", "obsSite"});
  if (is_trksub(trksub) && is_station_code(station)) {
    return WamoIdentifier{trksub + " " + station, std::string(IDENTIFIER_TRKSUB), 0, {}, {}, {}};
  }
  return std::nullopt;
}

}  // namespace

bool may_name_ades_identifiers(std::string_view text) {
  return contains_lowered(text, "obsid") || contains_lowered(text, "trksub");
}

AdesRequests read_ades_requests(std::string_view text) {
  AdesRequests requests;
  std::vector<AdesRecord> records = _ades_psv_rows(text);
  // The XML reader is tried only when the PSV reader found no record.
  if (records.empty()) records = _ades_xml_rows(text);
  requests.records = records.size();
  if (records.empty()) return requests;

  // Holds places rather than pointers, since the identifiers vector may move its elements as it
  // grows.
  std::unordered_map<std::string, std::size_t> index_of_text;
  std::size_t asked_by_identifier = 0;
  std::size_t skipped = 0;
  for (const AdesRecord& record : records) {
    // Converted before the identifier is known, so the converted count covers both kinds of
    // record.
    std::optional<std::string> line = _format_ades_obs80_line(record);
    if (line) ++requests.converted;
    std::optional<WamoIdentifier> identifier = identifier_of(record);
    if (!identifier) {
      if (line) {
        requests.lines.push_back(std::move(*line));
      } else {
        ++skipped;
      }
      continue;
    }
    ++asked_by_identifier;
    // The size before the append is the place a new identifier will get. The map copies the text
    // here, before the next line moves the identifier away.
    auto [it, added] = index_of_text.try_emplace(identifier->text, requests.identifiers.size());
    if (added) requests.identifiers.push_back(std::move(*identifier));
    // it->second is the place of the first record with this text: two records with one trkSub and
    // station give one identifier with two lines.
    if (line) requests.identifiers[it->second].fallback_lines.push_back(std::move(*line));
  }

  // Here every record was skipped, so the single note says enough and no count follows.
  if (requests.converted == 0 && asked_by_identifier == 0) {
    requests.notes.emplace_back(ADES_NOTHING_CONVERTED_NOTE);
    return requests;
  }
  requests.notes.emplace_back(ADES_CONVERTED_NOTE);
  if (skipped > 0) requests.notes.push_back(std::string(ADES_SKIPPED_NOTE_PREFIX) + std::to_string(skipped) + ".");
  // Counts records, not distinct identifiers: two records sharing one obsID add two.
  if (asked_by_identifier > 0) {
    requests.notes.push_back(std::string(ADES_IDENTIFIERS_NOTE_PREFIX) + std::to_string(asked_by_identifier) + ".");
  }
  return requests;
}

}  // namespace vemora

// SPDX-License-Identifier: BSD-3-Clause
#include "engine/wamo/wamo_id.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/wamo/match_decode.h"
#include "engine/rows/wamo_text.h"

namespace vemora {
namespace {

// Settles the code of each found row in a fixed order: submission date, then the raw code's
// length, then its form, then a wider search if no code was given. What is still missing of the
// designation and submission time is filled in last, and only for rows still valid. The trimming
// of answer items uses the same key lists as the check, so a trimmed row gives the same result as
// a whole one.
constexpr std::string_view WRONG_CODE_REASON = "MPC criterion: ignored due to WAMO's wrong code";

std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte letter counts as one
    // character.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

// Replaces any earlier reason, the length message included, but leaves wamo_code_warning as it was
// set.
void refuse_code(WamoMatchRow& row) {
  row.wamo_code_is_valid = false;
  row.wamo_code.clear();
  row.reason = std::string(WRONG_CODE_REASON);
}

constexpr std::string_view RAW_CODE_KEYS[] = {"wamo_code", "code", "obj_code"};
constexpr std::string_view ID_KEYS[] = {"obsid", "obs_id", "observation_id", "id"};
// All the fields the check reads, code fields first.
constexpr auto KEPT_KEYS = [] {
  // The size comes from both lists, so a key added to either is also kept when items are trimmed.
  std::array<std::string_view, std::size(RAW_CODE_KEYS) + std::size(ID_KEYS)> keys{};
  std::size_t at = 0;
  for (std::string_view key : RAW_CODE_KEYS) keys[at++] = key;
  for (std::string_view key : ID_KEYS) keys[at++] = key;
  return keys;
}();

std::string raw_code_of(const WamoMatchRow& row) {
  if (row.raw_payload) {
    // List order is precedence: the first field that yields a code wins, and the status sentence
    // is read only when none does.
    for (std::string_view key : RAW_CODE_KEYS) {
      std::string code = _extract_raw_wamo_code_from_text(_payload_text(*row.raw_payload, key));
      if (!code.empty()) return code;
    }
  }
  return _extract_raw_wamo_code_from_text(row.status_decoded);
}

// Last resort when neither the code fields nor the status sentence hold a
// code: the item's observation-id fields. Other texts of the item (the
// archived line, submission ids, references) are full of code-shaped words
// that are not WAMO IDs, so they are not searched.
std::string code_from_id_fields(const WamoMatchRow& row) {
  if (!row.raw_payload) return {};
  for (std::string_view key : ID_KEYS) {
    std::string code = _extract_wamo_code_from_text(_payload_text(*row.raw_payload, key));
    if (!code.empty()) return code;
  }
  return {};
}

}  // namespace

void _keep_wamo_id_fields_only(WamoMatchRow& row) {
  if (!row.raw_payload || !row.raw_payload->is_object()) return;
  nlohmann::json kept = nlohmann::json::object();
  auto keep = [&](std::string_view key) {
    auto it = row.raw_payload->find(key);
    // Moving the value out is fine because the old item is replaced below. Absent keys stay absent
    // rather than becoming null.
    if (it != row.raw_payload->end()) kept[std::string(key)] = std::move(*it);
  };
  for (std::string_view key : KEPT_KEYS) keep(key);
  row.raw_payload = std::move(kept);
}

std::span<const std::string_view> _wamo_id_payload_keys() { return KEPT_KEYS; }

void _check_wamo_id(WamoMatchRow& row) {
  if (row.source != "found") return;
  row.wamo_code_is_valid = true;
  // A row without a submission time passes, and so does one dated exactly at the limit.
  if (row.submitted_at && *row.submitted_at < MIN_VALID_SUBMISSION_DATETIME) {
    refuse_code(row);
    return;
  }
  std::string raw_code = raw_code_of(row);
  std::size_t length = character_count(raw_code);
  bool short_non_id = length == static_cast<std::size_t>(WAMO_SHORT_NON_ID_LENGTH);
  if (short_non_id) {
    // Such a value is a submission-style stamp, not an ID: the observation
    // time is the best submission time there is.
    row.wamo_code.clear();
    if (row.observation_datetime) {
      // This overwrites a submission time WAMO gave; without an observation time the given one
      // stays.
      row.submitted_at = row.observation_datetime;
      row.submission_inferred_from_observation = true;
    }
  } else if (!raw_code.empty() && length != static_cast<std::size_t>(WAMO_EXPECTED_ID_LENGTH)) {
    row.wamo_code_warning = fmt::format("WAMO ID '{}' has {} characters; expected 25 or 19.", raw_code, length);
    // The odd code stays visible in the row unless the form test below refuses it. Being invalid,
    // the row gets neither a designation nor a submission time from the last steps.
    row.wamo_code = raw_code;
    row.wamo_code_is_valid = false;
    row.reason = row.wamo_code_warning;
  } else {
    row.wamo_code = raw_code;
  }
  if (!row.wamo_code.empty() && !_is_wamo_code(row.wamo_code)) {
    refuse_code(row);
    return;
  }
  // A short stamp also leaves the code empty, so it is excluded here; otherwise the search could
  // give the row a code after all.
  if (!short_non_id && row.wamo_code.empty()) {
    if (!row.status_decoded.empty()) row.wamo_code = _extract_wamo_code_from_text(row.status_decoded);
    if (row.wamo_code.empty()) row.wamo_code = code_from_id_fields(row);
  }
  if (row.wamo_code_is_valid && row.identified_as.empty() && !row.status_decoded.empty()) {
    row.identified_as = _extract_identified_as_from_text(row.status_decoded);
  }
  // Runs after the search, so a code found only there also brings in the observation time.
  if (row.wamo_code_is_valid && !row.wamo_code.empty() && !row.submitted_at && row.observation_datetime) {
    row.submitted_at = row.observation_datetime;
    row.submission_inferred_from_observation = true;
  }
}

void _apply_wamo_id_pass(std::vector<WamoMatchRow>& rows) {
  for (WamoMatchRow& row : rows) _check_wamo_id(row);
}

}  // namespace vemora

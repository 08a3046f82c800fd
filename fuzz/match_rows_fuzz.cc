// SPDX-License-Identifier: BSD-3-Clause
// Any bytes as a WAMO answer: parsed as JSON when they are JSON, decoded into
// rows for a fixed line and for a batch of lines, then put through the
// WAMO-ID pass. The text readers also get the bytes themselves.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/wamo/match_decode.h"
#include "engine/formats/obs80.h"
#include "engine/wamo/wamo_id.h"
#include "engine/rows/wamo_text.h"

namespace {

// Built on the first call and kept for later inputs. The text is 80 columns wide, with the station
// code in columns 78 to 80.
const std::string& queried_line() {
  static const std::string line =
      "     K19Y01A  C2019 12 25.12345 12 34 56.78 +12 34 56.7          18.5 V      F51";
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vemora;
  std::string_view text(reinterpret_cast<const char*>(data), size);

  // These take plain text, so they run before the JSON check can return. Their results are
  // dropped: only a crash, a hang or an escaping exception shows here.
  _strip_timetag_prefix(text);
  _parse_submission_datetime(text);
  _extract_wamo_code_from_text(text);
  _extract_raw_wamo_code_from_text(text);
  _extract_identified_as_from_text(text);
  _extract_mps_reference_from_text(text);
  _status_decoded_last_tab(text);
  _extract_station_from_submission_id(text);
  _looks_like_timetag_token(text);

  // With `false` the parser reports bad JSON as a discarded value instead of throwing.
  nlohmann::json payload = nlohmann::json::parse(text, nullptr, false);
  if (payload.is_discarded()) return 0;

  static const ParsedObs80 line = ParsedObs80::from_line(queried_line());
  std::vector<WamoMatchRow> rows = _extract_payload_rows(line, payload);
  _apply_wamo_id_pass(rows);
  for (const WamoMatchRow& row : rows) row.submission_iso();

  if (payload.is_object()) {
    // Both lines share K19Y01A and F51 but differ in the date; the second is short and has letters
    // where coordinates would stand.
    static const std::vector<ParsedObs80> batch = {line, ParsedObs80::from_line("K19Y01A C2019 12 26.5 a b F51")};
    BatchLineLookup lookup = _build_batch_line_lookup(batch);
    for (const char* kind : {"found", "malformed", "not_found"}) {
      auto it = payload.find(kind);
      if (it == payload.end()) continue;
      for (const nlohmann::json* entry : _coerce_entries(*it)) {
        if (!entry->is_object()) continue;
        for (auto key = entry->begin(); key != entry->end(); ++key) {
          // A target is asked for only with keys that passed this test against the same lookup.
          if (!_looks_like_batch_obs80_key(key.key(), lookup)) continue;
          BatchKeyTarget target = _target_line_for_batch_key(key.key(), lookup);
          for (const nlohmann::json* item : _coerce_entries(key.value())) {
            // The item is decoded under the kind whose list held it, and the pass then sees its
            // rows alone, not the whole answer's as above.
            std::vector<WamoMatchRow> item_rows = _row_from_payload_item(target.line(), *item, kind);
            _apply_wamo_id_pass(item_rows);
          }
        }
      }
    }
  }
  return 0;
}

// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/cache/plain_answer.h"
#include "engine/rows/match_row.h"
#include "engine/formats/obs80.h"

namespace vemora {

// Turns WAMO answers into rows. Nothing here throws on content: every shape
// the service (or a broken proxy) may send becomes rows with reasons.
//
// Nor does anything here read or write the memory of recent elongations, so
// answers can be decoded on any thread in any order (the cache's decoding
// threads take them in the order of its database). A found row that WAMO
// keyed by another form of its line (its query form, say) is read from that
// key alone; the run then brings such rows to the memory in the order of its
// lines (_remember_echoed_row_elongation), which is the order a run that asks
// the lines one after another reads their keys in. Decoded with the memory,
// a tracklet's rows took whichever key a decoding thread read first as their
// anchor, and a warm cache gave other elongations than a cold one.

// A row holding the fields every row copies from its parsed line.
WamoMatchRow _row_for_line(const ParsedObs80& line);

// The items of a "found", "malformed" or "not_found" value. The pointers
// refer into `value`, which must outlive the result.
std::vector<const nlohmann::json*> _coerce_entries(const nlohmann::json& value);

// A field of a payload item as trimmed text; absent, null or a non-object
// item give empty text.
std::string _payload_text(const nlohmann::json& item, std::string_view key);
// A JSON value as text: a string as it is, anything else as compact JSON.
std::string _json_text_form(const nlohmann::json& value);

struct WamoStatusFields {
  std::string wamo_code;
  std::string identified_as;
  std::string published_in_mps;
};
WamoStatusFields _extract_status_fields(std::string_view decoded_status, const nlohmann::json& item);

// One row; `source` is "found", "malformed" or "not_found".
std::vector<WamoMatchRow> _row_from_payload_item(const ParsedObs80& parsed_line, const nlohmann::json& item,
                                                 std::string_view source);

// What a found row keeps of its answer item in raw_payload: all of it, or
// only what _keep_wamo_id_fields_only would leave of it, for runs that keep
// no answers (copying a whole item to drop most of it was a tenth of a
// large cached run's work).
enum class RawPayloadKept { kWhole, kWamoIdFields };

// All rows of one queried line's payload: found, then malformed, then not
// found. Empty only when the payload holds nothing but keyed entries without
// items.
// The found row of one answer item for a line, keeping what `kept` says.
WamoMatchRow _found_item_row(const ParsedObs80& parsed_line, const nlohmann::json& item, RawPayloadKept kept);

std::vector<WamoMatchRow> _extract_payload_rows(const ParsedObs80& parsed_line, const nlohmann::json& payload,
                                                RawPayloadKept kept = RawPayloadKept::kWhole);

// The same rows for a cached answer read without a tree: nothing when the
// answer's rows need the full decoding (an entry keyed by another line, an
// item one of whose keys names a line), which then parses it.
std::optional<std::vector<WamoMatchRow>> _extract_plain_answer_rows(const ParsedObs80& parsed_line,
                                                                    const PlainAnswer& answer, RawPayloadKept kept);

// Echoed-line keys. The lookup maps the texts under which WAMO may echo a
// sent line to that line; its pointers refer into the caller's list.
using BatchLineLookup = std::unordered_map<std::string, const ParsedObs80*>;

BatchLineLookup _build_batch_line_lookup(const std::vector<ParsedObs80>& parsed_lines);
bool _looks_like_batch_obs80_key(std::string_view key, const BatchLineLookup& lookup);

struct BatchKeyTarget {
  const ParsedObs80* known = nullptr;  // the sent line the key names
  std::optional<ParsedObs80> read;     // else the line read from the key itself

  const ParsedObs80& line() const { return known != nullptr ? *known : *read; }
};
BatchKeyTarget _target_line_for_batch_key(std::string_view key, const BatchLineLookup& lookup);
// The sent line the key names, or nothing; no line is read from the key.
const ParsedObs80* _known_line_for_batch_key(std::string_view key, const BatchLineLookup& lookup);

// The memory's step for a row of `queried`'s answer that WAMO keyed by
// another form of the line (its input_line is not the line's raw): the row
// takes the values reading its key with the memory gives, and what those
// leave absent it takes from the queried line, as decoding does. A key
// without observation time leaves the row and the memory as they are.
void _remember_echoed_row_elongation(WamoMatchRow& row, const ParsedObs80& queried);

}  // namespace vemora

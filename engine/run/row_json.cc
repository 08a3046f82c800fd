// SPDX-License-Identifier: BSD-3-Clause
#include "engine/run/row_json.h"

#include <array>
#include <chrono>
#include <cstdio>

#include "engine/rows/wamo_text.h"
#include "engine/run/writers.h"

namespace vemora {
namespace {

using Json = nlohmann::ordered_json;

// Copies the view into a string the JSON value owns. An empty view becomes "", not null, which is
// how the keys of type "string" show a missing value.
Json text(std::string_view value) { return Json(std::string(value)); }

// A missing time becomes JSON null, so the key still appears in the object. A present one goes
// through format_utc_instant and is written as a string.
Json instant(const std::optional<UtcTime>& value) { return value ? Json(format_utc_instant(*value)) : Json(nullptr); }

template <typename T>
Json optional_number(const std::optional<T>& value) {
  // Both branches are spelled as Json because the conditional operator needs one common type. A
  // stored 0 is a value and is written as 0; only an empty optional gives null.
  return value ? Json(*value) : Json(nullptr);
}

// The detail file's line for the row, but empty rather than "-" when WAMO
// said nothing.
Json status_text(const WamoMatchRow& row) {
  // An empty status_decoded settles the answer before the text line is built, so whatever
  // row_to_text_line would give for such a row never reaches the output.
  if (row.status_decoded.empty()) return text("");
  std::string line = row_to_text_line(row);
  // A line can still come out as the bare placeholder "-" when status_decoded holds something. It
  // is cleared as a whole; a dash inside a longer line stays.
  if (line == "-") line.clear();
  return Json(std::move(line));
}

// Adding a key: one line here (name, type, value) and one row in the key
// tables of README.md and the vemora_cli manual page; a test holds the three
// together.
const std::array ROW_JSON_KEYS = {
    RowJsonKey{"input_line", "string", [](const WamoMatchRow& r, const RowInputOrigin&) { return text(r.input_line); }},
    RowJsonKey{"input_origin", "string", [](const WamoMatchRow&, const RowInputOrigin& o) { return text(o.kind); }},
    RowJsonKey{"input_source", "string", [](const WamoMatchRow&, const RowInputOrigin& o) { return text(o.source); }},
    RowJsonKey{"input_line_number", "integer or null",
               [](const WamoMatchRow&, const RowInputOrigin& o) { return optional_number(o.line_number); }},
    RowJsonKey{"identifier", "string", [](const WamoMatchRow& r, const RowInputOrigin&) { return text(r.identifier); }},
    RowJsonKey{"identifier_kind", "string",
               [](const WamoMatchRow& r, const RowInputOrigin&) { return text(r.identifier_kind); }},
    RowJsonKey{"station", "string", [](const WamoMatchRow& r, const RowInputOrigin&) { return text(r.station); }},
    RowJsonKey{"observation_utc", "instant or null",
               [](const WamoMatchRow& r, const RowInputOrigin&) { return instant(r.observation_datetime); }},
    RowJsonKey{"submission_utc", "instant or null",
               [](const WamoMatchRow& r, const RowInputOrigin&) { return instant(r.submitted_at); }},
    RowJsonKey{"observation_night", "date or null",
               [](const WamoMatchRow& r, const RowInputOrigin&) {
                 // The night is kept as a string in the row, with empty meaning none. The key's
                 // type is "date or null", so empty has to turn into null here, unlike the plain
                 // string keys, which write "".
                 return r.observation_night.empty() ? Json(nullptr) : text(r.observation_night);
               }},
    RowJsonKey{"opposition_no", "integer or null",
               [](const WamoMatchRow& r, const RowInputOrigin&) { return optional_number(r.opposition_no); }},
    RowJsonKey{"elongation_deg", "number or null",
               [](const WamoMatchRow& r, const RowInputOrigin&) { return optional_number(r.observed_elongation_deg); }},
    RowJsonKey{"status", "string", [](const WamoMatchRow& r, const RowInputOrigin&) { return text(r.source); }},
    RowJsonKey{"status_code", "string",
               [](const WamoMatchRow& r, const RowInputOrigin&) { return text(r.status_code); }},
    RowJsonKey{"status_category", "string",
               [](const WamoMatchRow& r, const RowInputOrigin&) { return text(r.status_category); }},
    RowJsonKey{"queue_name", "string", [](const WamoMatchRow& r, const RowInputOrigin&) { return text(r.queue_name); }},
    RowJsonKey{"previous_category", "string",
               [](const WamoMatchRow& r, const RowInputOrigin&) { return text(r.previous_category); }},
    RowJsonKey{"previous_since", "instant or null",
               [](const WamoMatchRow& r, const RowInputOrigin&) { return instant(r.previous_since); }},
    RowJsonKey{"changed_at", "instant or null",
               [](const WamoMatchRow& r, const RowInputOrigin&) { return instant(r.changed_at); }},
    RowJsonKey{"status_text", "string", [](const WamoMatchRow& r, const RowInputOrigin&) { return status_text(r); }},
    RowJsonKey{"wamo_code", "string", [](const WamoMatchRow& r, const RowInputOrigin&) { return text(r.wamo_code); }},
    RowJsonKey{"designation", "string",
               [](const WamoMatchRow& r, const RowInputOrigin&) {
                 // identified_as wins whenever it is not empty, and iau_desig only fills in for
                 // it. With both empty the key holds "". The status history picks its designation
                 // by the same preference, so a change of order here would make the two disagree.
                 return text(r.identified_as.empty() ? r.iau_desig : r.identified_as);
               }},
    RowJsonKey{"published_in_mps", "string",
               [](const WamoMatchRow& r, const RowInputOrigin&) { return text(r.published_in_mps); }},
    RowJsonKey{"obs_id", "string", [](const WamoMatchRow& r, const RowInputOrigin&) { return text(r.obs_id); }},
    RowJsonKey{"submission_id", "string",
               [](const WamoMatchRow& r, const RowInputOrigin&) { return text(r.submission_id); }},
    RowJsonKey{"ack_submission_id", "string",
               [](const WamoMatchRow& r, const RowInputOrigin&) { return text(r.ack_submission_id); }},
    RowJsonKey{"ack_line", "string", [](const WamoMatchRow& r, const RowInputOrigin&) { return text(r.ack_line); }},
    RowJsonKey{"is_satellite", "boolean", [](const WamoMatchRow& r, const RowInputOrigin&) { return Json(r.is_satellite); }},
    RowJsonKey{"without_astrometry", "boolean",
               [](const WamoMatchRow& r, const RowInputOrigin&) { return Json(r.without_astrometry); }},
    RowJsonKey{"is_discovery", "boolean", [](const WamoMatchRow& r, const RowInputOrigin&) { return Json(r.is_discovery); }},
    RowJsonKey{"loser_distance_seconds", "integer or null",
               [](const WamoMatchRow& r, const RowInputOrigin&) { return optional_number(r.loser_distance_seconds); }},
    RowJsonKey{"discovery_ready_utc", "instant or null",
               [](const WamoMatchRow& r, const RowInputOrigin&) { return instant(r.discovery_ready_at); }},
    RowJsonKey{"discovery_ready_nights", "string",
               [](const WamoMatchRow& r, const RowInputOrigin&) { return text(r.discovery_ready_nights); }},
    RowJsonKey{"discovery_ready_same_night_multi_station", "boolean",
               [](const WamoMatchRow& r, const RowInputOrigin&) {
                 return Json(r.discovery_ready_same_night_multi_station);
               }},
    RowJsonKey{"reason", "string", [](const WamoMatchRow& r, const RowInputOrigin&) { return text(r.reason); }},
};

}  // namespace

// The span looks into an array that lives as long as the program, so a caller may keep it. It is
// the same table row_json walks, which means the documented names, types and order cannot drift
// from what is written.
std::span<const RowJsonKey> row_json_keys() { return ROW_JSON_KEYS; }

Json row_json(const WamoMatchRow& row, const RowInputOrigin& origin) {
  // ordered_json keeps keys in the order they are inserted, where the library's plain json would
  // sort them by name. That is why "type" is set before the loop, and why the order of the table
  // is the order of the output.
  Json object = Json::object();
  object["type"] = "row";
  // Each key is written for each row, with "", false or null where there is nothing to say, so a
  // script can read a key without first testing that it exists. Assigning by name also means that
  // a name listed twice would overwrite the earlier value instead of adding a second key.
  for (const RowJsonKey& key : ROW_JSON_KEYS) object[std::string(key.name)] = key.value(row, origin);
  return object;
}

std::string format_utc_instant(const UtcTime& value) {
  using namespace std::chrono;
  // floor rounds towards the past, which keeps the time of day from going negative for instants
  // before 1970. One microsecond before the epoch gives the day 1969-12-31 and a remainder of
  // 23:59:59.999999; truncation towards zero would give 1970-01-01 and a remainder of minus one
  // microsecond.
  const auto day = floor<days>(value);
  const year_month_day date{day};
  // The remainder has to convert to microseconds without loss, or this line does not compile. A
  // UtcTime finer than microseconds would therefore need an explicit rounding step here.
  const hh_mm_ss<microseconds> tod{value - day};
  char buf[48];
  // Zero padding gives each field a fixed width: 5 March 2024, 07:08:09 and 1500 microseconds
  // becomes 2024-03-05T07:08:09.001500Z. With four-digit years the result is 27 characters, so it
  // fits the buffer with its closing null, and such strings sort in time order as plain text. The
  // casts make each argument match its conversion, which a variadic call does not do by itself.
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%06lldZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(tod.hours().count()), static_cast<int>(tod.minutes().count()),
                static_cast<int>(tod.seconds().count()), static_cast<long long>(tod.subseconds().count()));
  return buf;
}

}  // namespace vemora

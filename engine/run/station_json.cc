// SPDX-License-Identifier: BSD-3-Clause
#include "engine/run/station_json.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/run/row_json.h"

namespace vemora {
namespace {

using Json = nlohmann::ordered_json;
using Object = ObjectStationSummary;
using Station = StationSummaryRow;

// The JSON value gets its own copy of the characters, so it does not depend on how long the viewed
// text lives.
Json text(std::string_view value) { return Json(std::string(value)); }

// Uses the row objects' formatter, so times in station and row objects have the same form and can
// be compared as text.
Json instant(const std::optional<UtcTime>& value) { return value ? Json(format_utc_instant(*value)) : Json(nullptr); }

template <typename T>
Json optional_number(const std::optional<T>& value) {
  // Null means the summary has no number; a zero, such as a count of 0 nights, is written as 0.
  return value ? Json(*value) : Json(nullptr);
}

// These short words are the machine-readable form of the standing. The "result" key carries the
// sentence from station_standing_text instead, so wording can change there without touching what
// scripts compare.
std::string_view standing_key(StationStanding standing) {
  switch (standing) {
    case StationStanding::won: return "won";
    case StationStanding::lost: return "lost";
    case StationStanding::competed: return "competed";
    case StationStanding::out: return "out";
  }
  // Reached only for a value outside the four enumerators. Leaving out a default label lets
  // compilers warn when a new enumerator has no case above.
  return "";
}

// Starts from an explicit array, so a station without reasons gives [] and not null. The reasons
// keep the order they have in the station.
Json out_reasons(const Station& station) {
  Json list = Json::array();
  for (OutReason reason : station.out_reasons) list.push_back(text(out_reason_text(reason)));
  return list;
}

// Adding a key: one line here and one row in the station key tables of
// README.md and the vemora_cli manual page; a test holds the three together.
const std::array STATION_JSON_KEYS = {
    StationJsonKey{"object", "string", [](const Object& o, const Station&) { return text(o.object); }},
    StationJsonKey{"designation", "string", [](const Object& o, const Station&) { return text(o.designation); }},
    StationJsonKey{"opposition_no", "integer or null",
                   [](const Object&, const Station& s) { return optional_number(s.opposition_no); }},
    StationJsonKey{"station", "string", [](const Object&, const Station& s) { return text(s.station); }},
    StationJsonKey{"observations", "integer",
                   [](const Object&, const Station& s) { return Json(static_cast<long long>(s.observations)); }},
    StationJsonKey{"first_observation_utc", "instant or null",
                   [](const Object&, const Station& s) { return instant(s.first_observation); }},
    StationJsonKey{"first_submission_utc", "instant or null",
                   [](const Object&, const Station& s) { return instant(s.first_submission); }},
    StationJsonKey{"nights_before_ready", "integer or null",
                   [](const Object&, const Station& s) { return optional_number(s.nights_before_ready); }},
    StationJsonKey{"median_delay_seconds", "number or null",
                   [](const Object&, const Station& s) {
                     // JSON has no NaN: an unreadable delay is no delay.
                     if (!s.median_delay_seconds || !std::isfinite(*s.median_delay_seconds)) return Json(nullptr);
                     // Only finite delays get here: 90.5 is written as 90.5, while a missing
                     // value, NaN or either infinity has already become null.
                     return Json(*s.median_delay_seconds);
                   }},
    StationJsonKey{"standing", "string", [](const Object&, const Station& s) { return text(standing_key(s.standing)); }},
    StationJsonKey{"loser_distance_seconds", "integer or null",
                   [](const Object&, const Station& s) { return optional_number(s.loser_distance_seconds); }},
    StationJsonKey{"out_reasons", "list of strings", [](const Object&, const Station& s) { return out_reasons(s); }},
    StationJsonKey{"is_satellite", "boolean", [](const Object&, const Station& s) { return Json(s.satellite); }},
    StationJsonKey{"in_decisive_window", "boolean", [](const Object&, const Station& s) { return Json(s.contender); }},
    StationJsonKey{"result", "string",
                   [](const Object&, const Station& s) { return text(station_standing_text(s)); }},
};

}  // namespace

// The view covers the table station_json writes from and stays valid for the life of the program.
std::span<const StationJsonKey> station_json_keys() { return STATION_JSON_KEYS; }

nlohmann::ordered_json station_json(const ObjectStationSummary& object, const StationSummaryRow& station) {
  Json json = Json::object();
  // Set first because ordered_json writes keys in insertion order. The value "station" tells these
  // objects from those of row_json, which carry "row".
  json["type"] = "station";
  // Each key's function gets both the object and the station, since the name and designation
  // belong to the object and the rest to the station. A station's output therefore repeats its
  // object's names and can be read alone.
  for (const StationJsonKey& key : STATION_JSON_KEYS) json[std::string(key.name)] = key.value(object, station);
  return json;
}

}  // namespace vemora

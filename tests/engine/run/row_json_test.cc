// SPDX-License-Identifier: BSD-3-Clause
#include "engine/run/row_json.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/run/key_tables.h"

namespace vemora {
namespace {

using namespace std::chrono;
using testing::manual_key_entries;
using testing::readme_key_table;

// Checks how a match row becomes a JSON object, down to the order of its keys and the form of its
// values. A row with nearly everything set and a row left almost at its defaults go through
// row_json, and the whole text of each result is compared. The list from row_json_keys is then
// held against the types the values really have, and against the tables that the helpers read back
// from the README and the manual page. The times in rows and expected texts are built from UTC
// calendar parts, with microseconds last.
UtcTime at(int y, unsigned m, unsigned d, int hh, int mm, int ss, int us = 0) {
  return sys_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss} + microseconds{us};
}

// Sets values that mostly differ from the defaults, so that a key wired to the wrong field shows
// in the dump. queue_name and without_astrometry are left alone and come out as an empty text and
// false.
WamoMatchRow full_row() {
  WamoMatchRow row;
  row.input_line = "     K24P05T ZC2024 08 07.88330 19 26 42.52 -24 36 43.3          18.3 oVEN023M22";
  row.source = "found";
  row.status_code = "P";
  // The part up to and with the tab is cut off in status_text, which begins with "(nIvB)" in the
  // expected dump.
  row.status_decoded = "20240807224004\t(nIvB) has been identified as (2024 PT5) and published in MPS   460840.";
  row.wamo_code = "nIvB";
  row.identified_as = "2024 PT5";
  // With both names set, designation takes "2024 PT5" from identified_as and not this value.
  row.iau_desig = "K24P05T";
  row.published_in_mps = "MPS   460840";
  row.submission_id = "2024-08-07T22:40:04.132_00004C9S";
  row.submitted_at = at(2024, 8, 7, 22, 40, 4);
  row.observation_datetime = at(2024, 8, 7, 21, 11, 57, 292800);
  // 143.625 is 143 plus 5/8, which a double holds exactly, so it prints without stray digits.
  row.observed_elongation_deg = 143.625;
  row.station = "M22";
  row.reason = "MPC criterion: winner \"first\"";
  row.opposition_no = 1;
  row.is_discovery = true;
  // Zero is a real distance and must print as 0; null stands for a row that has none.
  row.loser_distance_seconds = 0;
  row.observation_night = "2024-08-07";
  row.discovery_ready_at = at(2024, 8, 13, 6, 17, 36);
  row.discovery_ready_nights = "2024-08-07 M22; 2024-08-12 Y05";
  row.discovery_ready_same_night_multi_station = true;
  row.is_satellite = true;
  row.identifier = "nIvB";
  row.identifier_kind = "obsid";
  row.obs_id = "nIvB";
  row.status_category = "published";
  row.ack_submission_id = "2024-08-07T22:40:04.132_00004C9S";
  row.ack_line = "ACK M22 20240807 batch 1";
  row.previous_category = "pending";
  row.previous_since = at(2024, 8, 7, 22, 41, 0);
  row.changed_at = at(2024, 9, 1, 6, 0, 0);
  return row;
}

TEST(RowJson, WritesEveryFieldOfARowInKeyOrder) {
  const RowInputOrigin origin{"file", "obs.txt", 7};
  // Comparing the whole text pins names, order, number format and the escaping of the quotes in
  // reason at once, so one moved or added key fails the test.
  EXPECT_EQ(row_json(full_row(), origin).dump(),
            "{\"type\":\"row\","
            "\"input_line\":\"     K24P05T ZC2024 08 07.88330 19 26 42.52 -24 36 43.3          18.3 oVEN023M22\","
            "\"input_origin\":\"file\",\"input_source\":\"obs.txt\",\"input_line_number\":7,"
            "\"identifier\":\"nIvB\",\"identifier_kind\":\"obsid\",\"station\":\"M22\","
            "\"observation_utc\":\"2024-08-07T21:11:57.292800Z\",\"submission_utc\":\"2024-08-07T22:40:04.000000Z\","
            "\"observation_night\":\"2024-08-07\",\"opposition_no\":1,\"elongation_deg\":143.625,"
            "\"status\":\"found\",\"status_code\":\"P\",\"status_category\":\"published\",\"queue_name\":\"\","
            "\"previous_category\":\"pending\",\"previous_since\":\"2024-08-07T22:41:00.000000Z\","
            "\"changed_at\":\"2024-09-01T06:00:00.000000Z\","
            "\"status_text\":\"(nIvB) has been identified as (2024 PT5) and published in MPS   460840.\","
            "\"wamo_code\":\"nIvB\",\"designation\":\"2024 PT5\",\"published_in_mps\":\"MPS   460840\","
            "\"obs_id\":\"nIvB\",\"submission_id\":\"2024-08-07T22:40:04.132_00004C9S\","
            "\"ack_submission_id\":\"2024-08-07T22:40:04.132_00004C9S\",\"ack_line\":\"ACK M22 20240807 batch 1\","
            "\"is_satellite\":true,\"without_astrometry\":false,"
            "\"is_discovery\":true,\"loser_distance_seconds\":0,\"discovery_ready_utc\":\"2024-08-13T06:17:36.000000Z\","
            "\"discovery_ready_nights\":\"2024-08-07 M22; 2024-08-12 Y05\","
            "\"discovery_ready_same_night_multi_station\":true,\"reason\":\"MPC criterion: winner \\\"first\\\"\"}");
}

TEST(RowJson, AbsentValuesAreNullAndTextsEmpty) {
  WamoMatchRow row;
  row.source = "error";
  row.iau_desig = "K24P05T";  // stands in for a missing identification
  // No origin is passed, so its two texts come out empty and its line number null. A missing
  // observation_night is null, whereas a missing discovery_ready_nights is an empty text.
  EXPECT_EQ(row_json(row).dump(),
            "{\"type\":\"row\",\"input_line\":\"\",\"input_origin\":\"\",\"input_source\":\"\","
            "\"input_line_number\":null,\"identifier\":\"\",\"identifier_kind\":\"\",\"station\":\"\","
            "\"observation_utc\":null,\"submission_utc\":null,\"observation_night\":null,\"opposition_no\":null,"
            "\"elongation_deg\":null,\"status\":\"error\",\"status_code\":\"\",\"status_category\":\"\",\"queue_name\":\"\","
            "\"previous_category\":\"\",\"previous_since\":null,\"changed_at\":null,"
            "\"status_text\":\"\",\"wamo_code\":\"\",\"designation\":\"K24P05T\",\"published_in_mps\":\"\","
            "\"obs_id\":\"\",\"submission_id\":\"\",\"ack_submission_id\":\"\",\"ack_line\":\"\",\"is_satellite\":false,"
            "\"without_astrometry\":false,\"is_discovery\":false,"
            "\"loser_distance_seconds\":null,\"discovery_ready_utc\":null,\"discovery_ready_nights\":\"\","
            "\"discovery_ready_same_night_multi_station\":false,\"reason\":\"\"}");
}

TEST(RowJson, EveryValueHasItsDocumentedType) {
  // The full row exercises the real values, the default row the nulls and empty texts.
  for (const WamoMatchRow& row : {full_row(), WamoMatchRow{}}) {
    for (const RowJsonKey& key : row_json_keys()) {
      const nlohmann::ordered_json value = key.value(row, {"file", "obs.txt", std::nullopt});
      const std::string_view type = key.type;
      const bool nullable = type.ends_with(" or null");
      // The suffix " or null" has 8 characters: "integer or null" has 15, which leaves the 7 of
      // "integer".
      const std::string_view base = nullable ? type.substr(0, type.size() - 8) : type;
      // Null is tested first because it would pass none of the type checks below; it is right only
      // for a key documented as nullable.
      if (value.is_null()) {
        EXPECT_TRUE(nullable) << key.name;
      } else if (base == "string" || base == "instant" || base == "date") {
        EXPECT_TRUE(value.is_string()) << key.name;
      } else if (base == "boolean") {
        EXPECT_TRUE(value.is_boolean()) << key.name;
      } else if (base == "integer") {
        // A floating-point value fails here even if it is whole, while "number" below takes
        // integers too.
        EXPECT_TRUE(value.is_number_integer()) << key.name;
      } else if (base == "number") {
        EXPECT_TRUE(value.is_number()) << key.name;
      } else {
        // This records a failure without leaving the loop, so the remaining keys are still
        // checked.
        ADD_FAILURE() << key.name << " has the undocumented type " << type;
      }
    }
  }
}

struct InstantCase {
  UtcTime time;
  std::string text;
};

TEST(FormatUtcInstant, AlwaysSixDecimalsAndZ) {
  // The 1801 case lies before the epoch, where the time count is negative and the fraction must
  // still count up from the whole second. The year 999 must be padded to four digits.
  const InstantCase cases[] = {
      {at(2024, 8, 7, 21, 11, 57, 292800), "2024-08-07T21:11:57.292800Z"},
      {at(2024, 8, 7, 22, 40, 4), "2024-08-07T22:40:04.000000Z"},
      {at(1970, 1, 1, 0, 0, 0, 1), "1970-01-01T00:00:00.000001Z"},
      {at(1801, 12, 31, 23, 59, 59, 999999), "1801-12-31T23:59:59.999999Z"},
      {at(999, 3, 4, 5, 6, 7), "0999-03-04T05:06:07.000000Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_utc_instant(c.time), c.text);
}

// The key names are an interface: the README's table and the manual page list
// exactly the keys written, in order, with their types.
std::vector<std::pair<std::string, std::string>> written_keys() {
  // The leading "type" key is put in by hand, followed by the keys in the order row_json_keys
  // gives them.
  std::vector<std::pair<std::string, std::string>> keys = {{"type", "string"}};
  for (const RowJsonKey& key : row_json_keys()) keys.emplace_back(key.name, key.type);
  return keys;
}

TEST(RowJsonKeys, TheReadmeTableListsEveryKeyWithItsType) {
  // A missing marker yields an empty list, which cannot equal written_keys because that holds at
  // least "type"; a lost table therefore fails the test.
  EXPECT_EQ(readme_key_table("<!-- row keys:"), written_keys());
}

TEST(RowJsonKeys, TheManualPageListsEveryKeyWithItsType) {
  // The line break belongs to the heading, so a longer section title with the same beginning does
  // not match.
  EXPECT_EQ(manual_key_entries(".SH JSON ROWS\n"), written_keys());
}

}  // namespace
}  // namespace vemora

// SPDX-License-Identifier: BSD-3-Clause
#include "engine/run/station_json.h"

#include <chrono>
#include <cmath>
#include <limits>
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

// Checks the JSON object written for one station's part in the credit for an object, and the
// documentation of its keys. Each summary row is passed to station_json together with the object
// it belongs to, and the whole text is compared, once for a winner and once for a station that is
// out. The key list is then compared with the README table and the manual page.
UtcTime at(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
  return sys_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss};
}

// Holds the object-level fields that both cases share; winner_station does not appear as a key of
// its own in the expected texts.
ObjectStationSummary pt5() {
  ObjectStationSummary object;
  object.object = "K24P05T";
  object.designation = "2024 PT5";
  object.winner_station = "M22";
  return object;
}

TEST(StationJson, AWinnerAndAStationThatNeverCompeted) {
  StationSummaryRow won;
  won.opposition_no = 1;
  won.station = "M22";
  won.observations = 4;
  won.first_observation = at(2024, 7, 31, 20, 1, 2);
  won.first_submission = at(2024, 8, 7, 22, 40, 4);
  won.nights_before_ready = 2;
  won.median_delay_seconds = 5286.5;
  won.standing = StationStanding::won;
  // The winner's distance of 0 must print as 0, unlike the null of the station below that has no
  // distance.
  won.loser_distance_seconds = 0;
  // This flag is written as in_decisive_window.
  won.contender = true;
  EXPECT_EQ(station_json(pt5(), won).dump(),
            "{\"type\":\"station\",\"object\":\"K24P05T\",\"designation\":\"2024 PT5\",\"opposition_no\":1,"
            "\"station\":\"M22\",\"observations\":4,\"first_observation_utc\":\"2024-07-31T20:01:02.000000Z\","
            "\"first_submission_utc\":\"2024-08-07T22:40:04.000000Z\",\"nights_before_ready\":2,"
            "\"median_delay_seconds\":5286.5,\"standing\":\"won\",\"loser_distance_seconds\":0,\"out_reasons\":[],"
            "\"is_satellite\":false,\"in_decisive_window\":true,\"result\":\"won\"}");

  StationSummaryRow out;
  out.station = "C51";
  out.observations = 1;
  out.standing = StationStanding::out;
  // The order given here is kept in two places: the out_reasons array and the joined text "out:
  // late, elongation (satellite)", whose suffix comes from the satellite flag.
  out.out_reasons = {OutReason::late, OutReason::elongation};
  out.satellite = true;
  // A delay that cannot be read is no delay: JSON has no NaN.
  out.median_delay_seconds = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(station_json(pt5(), out).dump(),
            "{\"type\":\"station\",\"object\":\"K24P05T\",\"designation\":\"2024 PT5\",\"opposition_no\":null,"
            "\"station\":\"C51\",\"observations\":1,\"first_observation_utc\":null,\"first_submission_utc\":null,"
            "\"nights_before_ready\":null,\"median_delay_seconds\":null,\"standing\":\"out\","
            "\"loser_distance_seconds\":null,\"out_reasons\":[\"late\",\"elongation\"],\"is_satellite\":true,"
            "\"in_decisive_window\":false,\"result\":\"out: late, elongation (satellite)\"}");
}

// The key names are an interface like the row keys: the README and the
// manual page list exactly the keys written, in order, with their types.
testing::KeyTypes written_keys() {
  // "type" is added by hand ahead of the listed keys, so neither document can leave it out and
  // still match.
  testing::KeyTypes keys = {{"type", "string"}};
  for (const StationJsonKey& key : station_json_keys()) keys.emplace_back(key.name, key.type);
  return keys;
}

TEST(StationJsonKeys, TheReadmeAndTheManualPageListEveryKeyWithItsType) {
  // Both documents are held to the same list, so a key added to the writer fails here until the
  // two describe it.
  EXPECT_EQ(readme_key_table("<!-- station keys:"), written_keys());
  EXPECT_EQ(manual_key_entries(".SH STATION OBJECTS\n"), written_keys());
}

}  // namespace
}  // namespace vemora

// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/formats/elongation_memory.h"
#include "engine/formats/obs80.h"
#include "engine/run/workflow.h"
#include "engine/wamo/match_decode.h"

namespace vemora {
namespace {

using nlohmann::json;

// Lines of one object at one station on 2024-08-07; `minutes` after
// midnight UTC, each at its own right ascension.
std::string line_at(int minutes, const char* ra, const char* columns_57_63 = "       ", const char* month = "08") {
  char text[96];
  std::snprintf(text, sizeof text, "     K24P05T  C2024 %s %08.5f %s +12 34 56.7 %s  18.5 V      F51", month,
                7.0 + minutes / 1440.0, ra, columns_57_63);
  return text;
}

// The line as WAMO echoes it, and the line as sent: the same with an
// internal designation in columns 57 to 63.
const std::string KEY = line_at(0, "12 34 56.78");
const std::string SENT = line_at(0, "12 34 56.78", "int0001");
const std::string ANCHOR_NEAR = line_at(-20, "12 00 00.00");  // 20 minutes before the key
const std::string ANCHOR_FAR = line_at(-70, "12 00 00.00");
const std::string PROBE = line_at(10, "13 00 00.00");  // 10 minutes after the key
// Lines of another object, sent where the key was not.
const std::string OTHER_SENT = "     K24Q00A  C2024 08 07.00000 12 34 56.78 +12 34 56.7          18.5 V      F51";
const std::string OTHER_SENT_2 = "     K24Q00A  C2024 08 07.01000 12 34 56.78 +12 34 56.7          18.5 V      F51";

json keyed_by(const std::string& key, json items) { return {{"found", json::array({{{key, std::move(items)}}})}}; }

json item() { return {{"status", "P"}, {"submission_id", "2024-08-08T01:02:03.000_0000ABC"}}; }

std::optional<double> own_elongation(const std::string& line) {
  return ParsedObs80::from_line_alone(line).observed_elongation_deg;
}

std::optional<double> elongation_of_row(const std::vector<WamoMatchRow>& rows, const std::string& input_line) {
  for (const WamoMatchRow& row : rows) {
    if (row.input_line == input_line) return row.observed_elongation_deg;
  }
  return std::nullopt;
}

// Every way an answer is decoded, live or cached, on any thread: none reads
// the memory of recent elongations, none writes it.
struct DecodingCase {
  const char* name;
  // The elongation decoding gave the line read from the key, when a row or
  // a target holds it.
  std::function<std::optional<double>()> decode;
};

TEST(EchoedKeyMemory, DecodingNeitherReadsNorWritesTheMemory) {
  const std::vector<ParsedObs80> others = {ParsedObs80::from_line_alone(OTHER_SENT),
                                           ParsedObs80::from_line_alone(OTHER_SENT_2)};
  const BatchLineLookup lookup = _build_batch_line_lookup(others);
  const std::vector<DecodingCase> cases = {
      {"an answer keyed by the query form of the line sent",
       [] { return elongation_of_row(_extract_payload_rows(ParsedObs80::from_line_alone(SENT), keyed_by(KEY, {item()})), KEY); }},
      {"an answer keyed by a line never sent",
       [] {
         return elongation_of_row(_extract_payload_rows(ParsedObs80::from_line_alone(OTHER_SENT), keyed_by(KEY, {item()})), KEY);
       }},
      {"a key without items",
       [] {
         EXPECT_TRUE(_extract_payload_rows(ParsedObs80::from_line_alone(SENT), keyed_by(KEY, json::array())).empty());
         return std::optional<double>();
       }},
      {"the target of a batch key no line sent has",
       [&] { return _target_line_for_batch_key(KEY, lookup).line().observed_elongation_deg; }},
      {"a batch answer keyed by a line never sent",
       [&] {
         const BatchRows rows = _extract_batch_payload_rows(others, keyed_by(KEY, {item()}));
         EXPECT_EQ(rows.unsent_keys, std::vector<std::string>{KEY.substr(5)});
         return std::optional<double>();
       }},
      {"splitting that answer for the cache",
       [&] {
         EXPECT_TRUE(_split_batch_payload_for_single_cache(others, keyed_by(KEY, {item()})).empty());
         return std::optional<double>();
       }},
  };
  ASSERT_NE(own_elongation(KEY), ParsedObs80::from_line_alone(ANCHOR_NEAR).observed_elongation_deg);
  ASSERT_NE(own_elongation(PROBE), own_elongation(KEY));
  for (const DecodingCase& c : cases) {
    // An anchor 20 minutes before the key does not give it its values...
    _clear_recent_elongation_memory();
    (void)ParsedObs80::from_line(ANCHOR_NEAR);
    if (const std::optional<double> decoded = c.decode()) {
      EXPECT_EQ(decoded, own_elongation(KEY)) << c.name;
    }
    // ... nor does the key become the anchor of a line 10 minutes after it.
    _clear_recent_elongation_memory();
    (void)c.decode();
    EXPECT_EQ(ParsedObs80::from_line(PROBE).observed_elongation_deg, own_elongation(PROBE)) << c.name;
  }
  _clear_recent_elongation_memory();
}

// The run's step for a row read from an echoed key gives the row, and leaves
// the memory with, what reading the key with the memory gives, the queried
// line filling in what stays absent.
struct RememberCase {
  const char* name;
  std::optional<std::string> anchor;  // read with the memory first
  std::string queried;
  std::string key;
  enum Taken { kAnchor, kOwn, kQueried, kNone } taken;
};

TEST(EchoedKeyMemory, RememberingAnEchoedRowGivesWhatReadingItsKeyWithTheMemoryGives) {
  const std::string no_coordinates = line_at(0, "xx xx xx.xx");
  const std::string no_time = line_at(0, "12 34 56.78", "       ", "13");
  const std::string no_time_sent = line_at(0, "12 34 56.78", "int0001", "13");
  const std::vector<RememberCase> cases = {
      {"within the hour of an anchor", ANCHOR_NEAR, SENT, KEY, RememberCase::kAnchor},
      {"an hour or more from the anchor", ANCHOR_FAR, SENT, KEY, RememberCase::kOwn},
      {"with nothing remembered", std::nullopt, SENT, KEY, RememberCase::kOwn},
      {"without coordinates, within the hour of an anchor", ANCHOR_NEAR, SENT, no_coordinates, RememberCase::kAnchor},
      {"without coordinates and anchor", std::nullopt, SENT, no_coordinates, RememberCase::kQueried},
      {"without observation time", ANCHOR_NEAR, no_time_sent, no_time, RememberCase::kNone},
  };
  for (const RememberCase& c : cases) {
    const ParsedObs80 queried = ParsedObs80::from_line_alone(c.queried);
    // What reading the key with the memory gives, the row's fields and the
    // memory after it.
    _clear_recent_elongation_memory();
    std::optional<double> anchor_elongation;
    if (c.anchor) anchor_elongation = ParsedObs80::from_line(*c.anchor).observed_elongation_deg;
    const ParsedObs80 read = ParsedObs80::from_line(c.key);
    const std::optional<double> expected = read.observed_elongation_deg ? read.observed_elongation_deg
                                                                        : queried.observed_elongation_deg;
    const std::optional<double> expected_time = read.opposition_time_jd ? read.opposition_time_jd
                                                                        : queried.opposition_time_jd;
    const std::optional<double> expected_probe = ParsedObs80::from_line(PROBE).observed_elongation_deg;

    _clear_recent_elongation_memory();
    if (c.anchor) (void)ParsedObs80::from_line(*c.anchor);
    std::vector<WamoMatchRow> rows = _extract_payload_rows(queried, keyed_by(c.key, {item()}));
    ASSERT_EQ(rows.size(), 1u) << c.name;
    WamoMatchRow& row = rows.front();
    ASSERT_EQ(row.input_line, c.key) << c.name;
    _remember_echoed_row_elongation(row, queried);
    EXPECT_EQ(row.observed_elongation_deg, expected) << c.name;
    EXPECT_EQ(row.opposition_time_jd, expected_time) << c.name;
    EXPECT_EQ(ParsedObs80::from_line(PROBE).observed_elongation_deg, expected_probe) << c.name;

    switch (c.taken) {
      case RememberCase::kAnchor:
        EXPECT_EQ(row.observed_elongation_deg, anchor_elongation) << c.name;
        break;
      case RememberCase::kOwn:
        EXPECT_EQ(row.observed_elongation_deg, own_elongation(c.key)) << c.name;
        EXPECT_EQ(expected_probe, row.observed_elongation_deg) << c.name;  // the key anchors the probe
        break;
      case RememberCase::kQueried:
        EXPECT_EQ(row.observed_elongation_deg, queried.observed_elongation_deg) << c.name;
        EXPECT_FALSE(expected_probe) << c.name;  // the absent values anchor the probe
        break;
      case RememberCase::kNone:
        EXPECT_FALSE(row.observed_elongation_deg) << c.name;
        EXPECT_EQ(expected_probe, anchor_elongation) << c.name;
        break;
    }
  }
  _clear_recent_elongation_memory();
}

}  // namespace
}  // namespace vemora

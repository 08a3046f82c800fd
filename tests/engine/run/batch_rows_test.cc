// SPDX-License-Identifier: BSD-3-Clause
#include <cstdio>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/run/workflow.h"

namespace vemora {
namespace {

using json = nlohmann::json;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::string line_at(int n) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "     K24P05T  C2024 08 07.%05d 12 34 56.78 +12 34 56.7          18.5 V      F51", n);
  return buffer;
}

// Keys are reported as echoed, trimmed.
std::string unsent(int n) {
  std::string line = line_at(n);
  return line.substr(line.find_first_not_of(' '));
}

// The obs80 field names the line as well, which lets an item be matched when it stands in a plain
// list without a key.
json item(int n) { return {{"obs80", line_at(n)}, {"status", "P"}, {"submission_id", "2024-08-08T01:02:03.000_X"}}; }

struct Decoded {
  std::vector<std::string> rows;  // "{input_line index or text}|{source}|{status_code}"
  std::vector<std::string> unsent;
  bool keyed = false;
};

// Three sent lines, 1 to 3; line 9 was never sent.
Decoded decode(const json& payload) {
  std::vector<ParsedObs80> sent;
  for (int n : {1, 2, 3}) sent.push_back(ParsedObs80::from_line(line_at(n)));
  const BatchRows rows = _extract_batch_payload_rows(sent, payload);
  Decoded out;
  out.keyed = rows.keyed;
  out.unsent = rows.unsent_keys;
  for (const auto& row : rows.rows) {
    std::string name = row.input_line;
    for (int n : {1, 2, 3, 9}) {
      if (row.input_line == line_at(n)) name = std::to_string(n);
    }
    out.rows.push_back(name + "|" + row.source + "|" + row.status_code);
  }
  return out;
}

struct BatchCase {
  const char* name;
  json payload;
  std::vector<std::string> rows;
  std::vector<std::string> unsent;
};

TEST(BatchRows, UnsentLinesGiveNoRowsAndEverySentLineGetsOne) {
  const std::string missing = "|error|missing_batch_return";
  const BatchCase cases[] = {
      {"unsent_key_is_left_out",
       {{"found", json::array({{{line_at(1), json::array({item(1)})}, {line_at(9), json::array({item(9)})}}})}},
       {"1|found|P", "2" + missing, "3" + missing},
       {unsent(9)}},
      {"unsent_line_named_by_a_field",
       {{"found", json::array({item(9), item(2)})}},
       {"2|found|P", "1" + missing, "3" + missing},
       {unsent(9)}},
      {"only_unsent_lines_still_keyed",
       {{"not_found", json::array({{{"  " + line_at(9) + "  ", json::array({"no such line"})}}})}},
       {"1" + missing, "2" + missing, "3" + missing},
       {unsent(9)}},
      {"named_without_items_gets_the_nothing_row",
       {{"found", json::array({{{line_at(1), json::array({item(1)})}, {line_at(2), json::array()}}})},
        {"not_found", json::array({{{line_at(3), json::array()}}})}},
       {"1|found|P", "2|not_found|not_found", "3|not_found|not_found"},
       {}},
      {"echo_in_another_form_is_the_line",
       {{"found", json::array({{{line_at(1) + "   ", json::array({item(1)})},
                                {line_at(2) + "\r\n", json::array({item(2)})}}})},
        {"malformed", json::array({{{" " + line_at(3), json::array({"bad"})}}})}},
       {"1|found|P", "2|found|P", "3|malformed|malformed"},
       {}},
      {"several_rows_for_one_line",
       {{"found", json::array({{{line_at(1), json::array({item(1), item(1)})},
                                {line_at(2), json::array({item(2)})},
                                {line_at(3), json::array({item(3)})}}})}},
       {"1|found|P", "1|found|P", "2|found|P", "3|found|P"},
       {}},
  };
  for (const BatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded decoded = decode(c.payload);
    // Stays true even when the payload names nothing but unsent lines.
    EXPECT_TRUE(decoded.keyed);
    // Compares order and number as well as content, so an extra or doubled row fails.
    EXPECT_THAT(decoded.rows, ElementsAreArray(c.rows));
    EXPECT_THAT(decoded.unsent, ElementsAreArray(c.unsent));
  }
}

TEST(BatchRows, NothingRowSaysWhy) {
  std::vector<ParsedObs80> sent = {ParsedObs80::from_line(line_at(1)), ParsedObs80::from_line(line_at(2))};
  const BatchRows rows =
      _extract_batch_payload_rows(sent, {{"found", json::array({{{line_at(1), json::array()}, {line_at(2), json::array({item(2)})}}})}});
  // Stops the test here on a wrong size, since the checks below index the second row.
  ASSERT_EQ(rows.rows.size(), 2u);
  EXPECT_EQ(rows.rows[1].input_line, line_at(1));
  EXPECT_EQ(rows.rows[1].status, "not_found");
  EXPECT_EQ(rows.rows[1].status_decoded, "WAMO returned nothing for this input line");
  EXPECT_EQ(rows.rows[1].reason, "WAMO returned nothing for this input line");
  // The empty list holds no station, so this one is taken from the sent line, which ends in F51.
  EXPECT_EQ(rows.rows[1].station, "F51");
}

}  // namespace
}  // namespace vemora

// SPDX-License-Identifier: BSD-3-Clause
#include "audit/audit_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/audit/audit_test_support.h"

namespace vemora::audit {
namespace {

using testing::comparison_row;

// Turns comparison rows and audit messages into the German text the window shows, and checks each
// piece. The base row built here describes object 5; the parameterized cases lay changes over it
// and compare the six cells of difference_line. The window_update tests pass one status, error or
// done message and look at status, result line, rows and box. The last test sends messages from a
// second thread through AuditMessageQueue and checks their order.
compare::ComparisonRow station_difference() {
  return comparison_row({{"object", "5"},
                         {"mpc_station_code", "F51"},
                         {"mpc_station_name", "Pan-STARRS 1, Haleakala"},
                         {"wamo_station", "703"},
                         {"wamo_station_name", "Catalina Sky Survey"},
                         {"mpc_comparison_basis", "Discovery day/by"},
                         {"mpc_comparison_value", "day 2000-03-08"},
                         {"sbx_error", "SBX timeout"},
                         {"sbx_object", "2000 EA"},
                         {"wamo_reason", "earliest submission"}});
}

struct LineCase {
  // Becomes the suffix of the generated test name, so it must be unique in the suite and hold only
  // characters that gtest accepts there.
  const char* name;
  // Fields laid over station_difference(); an empty map tests the base row as it is.
  std::map<std::string, std::string> changes;
  std::array<std::string, 6> cells;
  bool future_warning;
};

class DifferenceLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(DifferenceLines, CellsAndColour) {
  compare::ComparisonRow row = station_difference();
  // Overwriting with "" is how a case blanks a field, as SbxObjectLast does with sbx_error.
  for (const auto& [name, value] : GetParam().changes) row[name] = value;
  const DifferenceLine line = difference_line(row);
  EXPECT_EQ(line.cells, GetParam().cells);
  EXPECT_EQ(line.future_warning, GetParam().future_warning);
}

const std::string MPC = "F51 Pan-STARRS 1, Haleakala";
const std::string WAMO = "703 Catalina Sky Survey";
// Basis and value are joined by ": ", and this separator stays even when both are empty.
const std::string BASIS = "Discovery day/by: day 2000-03-08";

// The base row has both an SBX error and an SBX object, so the first three cases fix the
// precedence in cell five: discovery, then error, then object. A future warning replaces the
// reason in the last cell with a prefix plus the detail, or plus wamo_reason if the detail is
// empty. The value " YES " counts as yes, so case and outer blanks do not matter.
INSTANTIATE_TEST_SUITE_P(
    Window, DifferenceLines,
    ::testing::Values(
        LineCase{"SbxErrorBeforeObject", {}, {"5", MPC, WAMO, BASIS, "SBX timeout", "earliest submission"}, false},
        LineCase{"SbxDiscoveryFirst",
                 {{"sbx_discovery", "703 - Catalina"}},
                 {"5", MPC, WAMO, BASIS, "703 - Catalina", "earliest submission"},
                 false},
        LineCase{"SbxObjectLast", {{"sbx_error", ""}}, {"5", MPC, WAMO, BASIS, "2000 EA", "earliest submission"}, false},
        LineCase{"FutureWarningWithDetail",
                 {{"future_observation_warning", "yes"}, {"future_observation_detail", "2099-01-01 line 3"}},
                 {"5", MPC, WAMO, BASIS, "SBX timeout", "OBS80-Zukunftsdatum: 2099-01-01 line 3"},
                 true},
        LineCase{"FutureWarningFallsBackToReason",
                 {{"future_observation_warning", " YES "}},
                 {"5", MPC, WAMO, BASIS, "SBX timeout", "OBS80-Zukunftsdatum: earliest submission"},
                 true},
        LineCase{"EmptyFieldsKeepTheirSeparators",
                 {{"mpc_station_name", ""}, {"mpc_comparison_basis", ""}, {"mpc_comparison_value", ""}},
                 {"5", "F51 ", WAMO, ": ", "SBX timeout", "earliest submission"},
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AuditMessages, DifferenceMessage) {
  EXPECT_EQ(_difference_message(station_difference()),
            "Objekt 5: MPC F51 Pan-STARRS 1, Haleakala gegen WAMO 703 Catalina Sky Survey");
}

TEST(AuditMessages, StatusOnlySetsTheStatus) {
  const WindowUpdate update = window_update({AuditMessage::Kind::kStatus, "Prüfe 6 (1)", std::nullopt});
  EXPECT_EQ(update.status, "Prüfe 6 (1)");
  // No value at all, which is different from an empty result text.
  EXPECT_FALSE(update.result_line);
  EXPECT_FALSE(update.audit_ended);
  EXPECT_EQ(update.box, WindowUpdate::Box::kNone);
}

TEST(AuditMessages, ErrorShowsFehlerTheTextAndABox) {
  const WindowUpdate update = window_update({AuditMessage::Kind::kError, "disk full", std::nullopt});
  EXPECT_EQ(update.status, "Fehler");
  EXPECT_EQ(update.result_line, "disk full");
  EXPECT_TRUE(update.audit_ended);
  // An error carries no result, so there are no rows, yet it still ends the audit.
  EXPECT_TRUE(update.rows.empty());
  EXPECT_EQ(update.box, WindowUpdate::Box::kError);
  EXPECT_EQ(update.box_title, "Vemora Rückwärts-Audit");
  EXPECT_EQ(update.box_text, "disk full");
}

TEST(AuditMessages, DoneWithoutDifferences) {
  AuditResult result;
  result.start_number = 6;
  result.checked = 4;
  result.report_path = "/r/wamo_backward_station_differences.html";
  // The message text is empty here: status, result line and report path all come from the attached
  // result.
  const WindowUpdate update = window_update({AuditMessage::Kind::kDone, "", result});
  EXPECT_EQ(update.status, "Fertig. Start 6, geprüft 4.");
  EXPECT_EQ(update.result_line, "Keine unterschiedlichen Stationscodes im geprüften Bereich gefunden.");
  EXPECT_EQ(update.report_path, result.report_path);
  EXPECT_TRUE(update.rows.empty());
  EXPECT_TRUE(update.audit_ended);
  EXPECT_EQ(update.box, WindowUpdate::Box::kNone);
}

TEST(AuditMessages, DoneWithDifferencesInTheirOrder) {
  compare::ComparisonRow later = station_difference();
  later["object"] = "4";
  later["future_observation_warning"] = "yes";
  AuditResult result;
  result.start_number = 6;
  result.checked = 4;
  result.first_difference = station_difference();
  result.differences = {station_difference(), later};
  const WindowUpdate update = window_update({AuditMessage::Kind::kDone, "", result});
  // The size must be asserted first, because the checks below index rows 0 and 1.
  ASSERT_EQ(update.rows.size(), 2u);
  EXPECT_EQ(update.rows[0].cells[0], "5");
  EXPECT_FALSE(update.rows[0].future_warning);
  EXPECT_EQ(update.rows[1].cells[0], "4");
  EXPECT_TRUE(update.rows[1].future_warning);
  const std::string first = "Objekt 5: MPC F51 Pan-STARRS 1, Haleakala gegen WAMO 703 Catalina Sky Survey";
  EXPECT_EQ(update.result_line, first);
  EXPECT_EQ(update.box, WindowUpdate::Box::kInformation);
  EXPECT_EQ(update.box_title, "Erster Unterschied");
  EXPECT_EQ(update.box_text, first);
}

TEST(AuditMessages, QueueKeepsTheOrderAcrossThreads) {
  AuditMessageQueue queue;
  std::thread producer([&queue] {
    for (int i = 0; i < 1000; ++i) queue.push({AuditMessage::Kind::kStatus, std::to_string(i), std::nullopt});
  });
  std::vector<std::string> seen;
  // take_all may return any number of messages, including none, so the loop polls until all 1000
  // have arrived.
  while (seen.size() < 1000) {
    for (const AuditMessage& m : queue.take_all()) seen.push_back(m.text);
  }
  // A joinable std::thread must be joined before its destructor runs, and the producer uses the
  // queue by reference.
  producer.join();
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(seen[static_cast<std::size_t>(i)], std::to_string(i));
  EXPECT_TRUE(queue.take_all().empty());
}

}  // namespace
}  // namespace vemora::audit

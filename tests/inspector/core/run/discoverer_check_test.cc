// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include <functional>

#include "inspector/core/run/discoverer_check.h"
#include "tests/inspector/core/result_rows.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
using vemora::WamoMatchRow;
using vemora::inspector::testing::found_row;
using vemora::inspector::testing::utc;

namespace {

// Checks the comparison of the discoverer named by MPC with the winner found by WAMO. One part
// covers the MPC side, where a day is read from free text; another covers the WAMO side, where a
// winner is picked and its station and day are taken. Between them compare_discoverer receives
// both sides as DiscovererFacts and returns texts for the footer, or nothing when there is no
// difference to show.
QString q(const std::string& s) { return QString::fromStdString(s); }

// Gives the empty result the type std::optional<int>, so that both sides of QCOMPARE have the same
// type.
std::optional<int> none() { return std::nullopt; }

// The starting point has equal days and different stations, which is a mismatch. The cases below
// change one or more fields of a copy.
DiscovererFacts facts_568_t09() {
  DiscovererFacts f;
  f.mpc_code = "568";
  f.mpc_date = "2004-03-15";
  f.basis_label = "observation table";
  f.basis_value = "568 on 2004-03-15";
  f.wamo_code = "T09";
  f.wamo_day = "2004-03-15";
  return f;
}

}  // namespace

class DiscovererCheckTest : public QObject {
  Q_OBJECT

 private slots:
  void mpc_day_from_the_page_date() {
    // The day needs year, month and day in digits, separated by "-", a blank, "/" or "."; short
    // parts are padded, so 2004/3/5 becomes 2004-03-05. The years 1799 and 2100 are refused, but
    // the search goes on behind them and finds 1801-12-31.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"2004-03-15", "2004-03-15"},
        {"2004 03 15", "2004-03-15"},
        {"2004/3/5", "2004-03-05"},
        {"Discovered 2004.03.15.2", "2004-03-15"},
        {"2004 Mar. 15", ""},
        {"1799-01-01", ""},
        {"2100-01-01 then 1801 12 31", "1801-12-31"},
        {"", ""},
        {"2004-03", ""},
    };
    for (auto [date, day] : cases) QCOMPARE(q(mpc_discovery_day(date)), QString(day));
  }

  void footer_comparison() {
    // The station differs on the same day: the footer alternates the two texts.
    auto mismatch = compare_discoverer(facts_568_t09(), "en");
    QVERIFY(mismatch);
    QCOMPARE(q(mismatch->mpc_text), QString("MPC: 2004-03-15 / 568"));
    QCOMPARE(q(mismatch->wamo_text), QString("WAMO: 2004-03-15 / T09"));
    QCOMPARE(q(mismatch->hover_text),
             QString("MPC and WAMO do not agree on the discoverer.\n"
                     "MPC: date 2004-03-15, station 568.\n"
                     "WAMO: date 2004-03-15, code T09.\n"
                     "MPC basis: observation table: 568 on 2004-03-15.\n"
                     "The footer therefore blinks red every 2 seconds."));
    QCOMPARE(q(compare_discoverer(facts_568_t09(), "de")->hover_text),
             QString("MPC und WAMO stimmen beim Entdecker nicht überein.\n"
                     "MPC: Datum 2004-03-15, Station 568.\n"
                     "WAMO: Datum 2004-03-15, Code T09.\n"
                     "MPC-Basis: observation table: 568 on 2004-03-15.\n"
                     "Die Fußzeile blinkt deshalb im 2-Sekunden-Rhythmus rot."));

    struct Case {
      const char* name;
      std::function<void(DiscovererFacts&)> change;
      std::optional<std::string> mpc_text;  // none: no blink
    };
    // A month in words gives no day, so the stations decide alone. Of several MPC codes one match
    // is enough: "568,T09" agrees with T09. Without an MPC code the day decides, and the site or
    // the "by" text is shown in its place. An empty WAMO code never blinks here.
    const std::vector<Case> cases{
        {"same station and day", [](DiscovererFacts& f) { f.wamo_code = "568"; }, std::nullopt},
        {"written with blanks", [](DiscovererFacts& f) { f.wamo_code = "568"; f.mpc_date = "2004 03 15"; },
         std::nullopt},
        {"other day", [](DiscovererFacts& f) { f.wamo_code = "568"; f.mpc_date = "2004 03 14"; },
         "MPC: 2004-03-14 / 568"},
        {"month in words compares stations only",
         [](DiscovererFacts& f) { f.mpc_date = "2004 March 14"; }, "MPC: - / 568"},
        {"month in words, same station",
         [](DiscovererFacts& f) { f.mpc_date = "2004 March 14"; f.wamo_code = "568"; }, std::nullopt},
        {"several codes on the page", [](DiscovererFacts& f) { f.mpc_code = "568,T09"; }, std::nullopt},
        {"named station", [](DiscovererFacts& f) { f.mpc_name = "Mauna Kea"; }, "MPC: 2004-03-15 / 568 Mauna Kea"},
        {"site without code",
         [](DiscovererFacts& f) { f.mpc_code.clear(); f.mpc_site = "Sutherland"; f.mpc_date = "2004-03-16"; },
         "MPC: 2004-03-16 / Sutherland"},
        {"by without code or site",
         [](DiscovererFacts& f) { f.mpc_code.clear(); f.mpc_by = "ATLAS"; f.mpc_date = "2004-03-16"; },
         "MPC: 2004-03-16 / ATLAS"},
        {"no code on either side", [](DiscovererFacts& f) { f.mpc_code.clear(); }, std::nullopt},
        {"winner without a station", [](DiscovererFacts& f) { f.wamo_code.clear(); }, std::nullopt},
    };
    for (const Case& c : cases) {
      // A fresh copy for each case keeps one change from leaking into the next.
      DiscovererFacts f = facts_568_t09();
      c.change(f);
      const auto got = compare_discoverer(f, "en");
      // This check returns from the test when just one side has a value, so the expected text
      // below can be read without another test.
      QVERIFY2(got.has_value() == c.mpc_text.has_value(), c.name);
      if (got) QCOMPARE(q(got->mpc_text), q(*c.mpc_text));
    }
    DiscovererFacts empty_wamo = facts_568_t09();
    empty_wamo.wamo_day.clear();
    // A missing WAMO day prints as "-", and the different station is still reported.
    QCOMPARE(q(compare_discoverer(empty_wamo, "en")->wamo_text), QString("WAMO: - / T09"));
  }

  void winner_side_of_the_comparison() {
    WamoMatchRow loser = found_row("2004 EW", utc(2004, 3, 15, 9));
    WamoMatchRow early = found_row("2004 EW", utc(2004, 3, 15, 10), true, " t09 ");
    WamoMatchRow late = found_row("2004 EW", utc(2004, 3, 16, 10), true, "568");
    // The later winner stands before the earlier one, so row order and input order give different
    // answers.
    const std::vector<WamoMatchRow> rows{loser, late, early};
    // The second argument holds the input position of each row. The winners are rows 1 and 2 at
    // positions 3 and 2, so row 2 comes first.
    QCOMPARE(first_winner_in_input_order(rows, {1, 3, 2}), std::optional<int>(2));
    // Position 0 does not count as the earliest: row 1 at position 3 goes ahead of it. With no
    // positions at all, the next check falls back to row order.
    QCOMPARE(first_winner_in_input_order(rows, {1, 3, 0}), std::optional<int>(1));
    QCOMPARE(first_winner_in_input_order(rows, {}), std::optional<int>(1));
    QCOMPARE(first_winner_in_input_order({loser}, {1}), none());
    // Blanks are trimmed and letters raised, so " t09 " can be compared with the code from MPC.
    QCOMPARE(q(wamo_station_code(early)), QString("T09"));
    // The observation is at 08:00 on the same day, two hours before the submission. A row without
    // times gives an empty day.
    QCOMPARE(q(wamo_observation_day(early)), QString("2004-03-15"));
    QCOMPARE(q(wamo_observation_day(WamoMatchRow{})), QString(""));
  }
};

VEMORA_REGISTER_TEST(DiscovererCheckTest);
#include "discoverer_check_test.moc"

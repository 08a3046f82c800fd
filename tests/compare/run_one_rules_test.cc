// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include "compare/run_one.h"
#include "tests/compare/comparison_rows.h"

namespace vemora::compare {
namespace {

using testing::make_row;

// Checks two rule steps on hand-made rows, with no network and no child process. apply_downgrades
// changes status and verdict in place; difference_reason returns the text for the difference
// column. Both depend on the order of their rules, so many cases break two rules at once and show
// which one wins.
struct DowngradeCase {
  std::string status;
  std::string mpc_error;
  std::string future;
  std::string expected_status;
  std::string expected_verdict;
};

class Downgrades : public ::testing::TestWithParam<DowngradeCase> {};

TEST_P(Downgrades, OnlyAMatchIsDowngraded) {
  const auto& c = GetParam();
  // The verdict starts out the same in every case, so finding it again afterwards shows that the
  // row was left alone.
  ComparisonRow row = make_row({{"status", c.status},
                                {"verdict", "Stationscodes gleich"},
                                {"mpc_error", c.mpc_error},
                                {"future_observation_detail", c.future}});
  apply_downgrades(row);
  EXPECT_EQ(row.at("status"), c.expected_status);
  EXPECT_EQ(row.at("verdict"), c.expected_verdict);
}

// A page error or a future date turns a match into a warning with its own verdict. Rows that are
// already a warning or a mismatch keep both fields.
INSTANTIATE_TEST_SUITE_P(
    Cases, Downgrades,
    ::testing::Values(DowngradeCase{"match", "", "", "match", "Stationscodes gleich"},
                      DowngradeCase{"match", "HTTP 503", "", "warning", "MPC-Seite nicht sicher gelesen"},
                      DowngradeCase{"match", "", "Future line", "warning", "OBS80-Zukunftsdatum erkannt"},
                      // The page comes first; the future date then finds no match left.
                      DowngradeCase{"match", "HTTP 503", "Future line", "warning", "MPC-Seite nicht sicher gelesen"},
                      DowngradeCase{"mismatch", "HTTP 503", "Future line", "mismatch", "Stationscodes gleich"},
                      DowngradeCase{"warning", "HTTP 503", "", "warning", "Stationscodes gleich"}));

struct ReasonCase {
  std::string name;
  ComparisonRow row;
  std::string reason;
};

// GoogleTest finds this function through the argument's namespace, so it has to stay beside the
// type. A failure then shows the case name.
void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

class DifferenceReasons : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(DifferenceReasons, FirstRuleThatApplies) { EXPECT_EQ(difference_reason(GetParam().row), GetParam().reason); }

// A row that passes every rule up to the verdict; each case breaks one.
ComparisonRow base(std::initializer_list<std::pair<const char*, std::string>> changes) {
  ComparisonRow row = make_row({{"winner_count", "1"},
                                {"mpc_station_code", "F51"},
                                {"mpc_comparison_basis", "Discovery day/by"},
                                {"status", "match"},
                                {"verdict", "Stationscodes gleich"}});
  // Assigning by key replaces a default or adds a field that the defaults lack, such as cli_error.
  for (const auto& [name, value] : changes) row[name] = value;
  return row;
}

// The cases fix the order of the rules. A program error beats a missing winner, which beats a
// missing MPC code; a missing code and a fallback basis each beat a mismatch, and a mismatch beats
// what SBX said. The verdict is used when nothing else applies. A future date is no step in that
// order: its text goes in front of the reason, joined by a semicolon, and stands alone when the
// verdict is empty. The names given to the cases become test names, so they must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DifferenceReasons,
    ::testing::Values(
        ReasonCase{"verdict", base({}), "Stationscodes gleich"},
        ReasonCase{"cli", base({{"cli_error", "Timeout nach 300s"}, {"winner_count", "0"}}), "CLI/WAMO-Fehler"},
        ReasonCase{"no_winner", base({{"winner_count", "0"}, {"mpc_station_code", ""}}), "WAMO kein Winner"},
        ReasonCase{"two_winners", base({{"winner_count", "2"}}), "WAMO mehrere Winner"},
        ReasonCase{"no_code", base({{"mpc_station_code", ""}, {"status", "mismatch"}}), "MPC-Code nicht ermittelt"},
        ReasonCase{"fallback", base({{"mpc_comparison_basis", "Discovery by FALLBACK"}, {"status", "mismatch"}}),
                   "MPC-Parser fallback"},
        ReasonCase{"mismatch", base({{"status", "mismatch"}, {"sbx_discovery", "SBX ..."}}),
                   "Stationscode verschieden"},
        ReasonCase{"sbx_credit", base({{"sbx_discovery", "SBX discovery row, 433"}}), "SBX abweichend"},
        ReasonCase{"sbx_error", base({{"sbx_error", "SBX answered HTTP 500"}}), "SBX abweichend"},
        ReasonCase{"future", base({{"future_observation_detail", "x"}, {"verdict", "OBS80-Zukunftsdatum erkannt"}}),
                   "OBS80-Zukunftsdatum; OBS80-Zukunftsdatum erkannt"},
        ReasonCase{"future_empty_verdict", base({{"future_observation_detail", "x"}, {"verdict", ""}}),
                   "OBS80-Zukunftsdatum"},
        ReasonCase{"future_cli", base({{"future_observation_detail", "x"}, {"cli_error", "e"}}),
                   "OBS80-Zukunftsdatum; CLI/WAMO-Fehler"}),
    [](const ::testing::TestParamInfo<ReasonCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vemora::compare

// SPDX-License-Identifier: BSD-3-Clause
#include "engine/discovery/decisive_window.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "engine/discovery/discovery.h"
#include "tests/engine/discovery/discovery_test_rows.h"

namespace vemora {
namespace {

using testing_rows::make_rows;
using testing_rows::Obs;
using testing_rows::settings_with;
using testing_rows::utc;

// Checks the time span in which a discovery was decided, from the earliest observation that still
// competed to the submission that completed the second night. Each case lists observations, the
// expected bounds or none, and optionally a limit on the submission delay. The test turns them
// into rows, runs evaluate_discovery to mark the winner, and only then asks decisive_window_bounds
// for the span over those rows. The cases differ in which observations may open the window: losing
// does not exclude one, but being late, too close to the Sun or in another opposition does.
struct WindowCase {
  const char* name;
  std::vector<Obs> observations;
  std::optional<std::pair<const char*, const char*>> bounds;
  // Zero leaves the late-submission rule off, so only a case that sets a limit can lose an
  // observation to it.
  double delay_limit = 0;
};

class DecisiveWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(DecisiveWindow, RunsFromTheFirstCompetingObservationToTwoNightReady) {
  std::vector<WamoMatchRow> rows = make_rows(GetParam().observations);
  DiscoverySettings settings = settings_with();
  settings.max_submission_delay_years = GetParam().delay_limit;
  // Has to come before the bounds are asked for: it writes the winner and the readiness into the
  // rows.
  evaluate_discovery(rows, settings);
  // The bounds are computed over a chosen set of row indices; here that is the whole list, 0 to
  // size - 1, including rows of other oppositions.
  std::vector<std::size_t> all(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) all[i] = i;
  const auto bounds = decisive_window_bounds(rows, all);
  // An assertion that stops the test, since the lines below dereference both optionals.
  ASSERT_EQ(bounds.has_value(), GetParam().bounds.has_value());
  if (!bounds) return;
  EXPECT_EQ(bounds->begin, utc(GetParam().bounds->first));
  EXPECT_EQ(bounds->end, utc(GetParam().bounds->second));
  // The winner is an index into rows, and it must name the row that the evaluation marked.
  EXPECT_TRUE(rows[bounds->winner].is_discovery);
}

// In "Winner" the window closes at G96's submission on March 2, which brings the second night, so
// the March 5 row does not extend it. In "LateObservationDoesNotOpenIt" the row observed in
// February 2023 was submitted in June 2034, over 11 years later and past the limit of 10. An
// elongation of 29.9 falls just under the 30° minimum. In the last case two stations share one
// night, so no second night completes and there are no bounds.
INSTANTIATE_TEST_SUITE_P(
    DiscoveryCases, DecisiveWindow,
    ::testing::Values(
        WindowCase{"Winner",
                   {{.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
                    {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00"},
                    {.station = "703", .observed = "2023-03-05 04:00:00", .submitted = "2023-03-05 09:00:00"}},
                   std::make_pair("2023-02-27 22:00:00", "2023-03-02 09:00:00")},
        // An earlier observation that lost still competed: it opens the window.
        WindowCase{"EarlierLoserOpensIt",
                   {{.station = "W68", .observed = "2023-02-26 07:00:00", .submitted = "2023-03-04 09:00:00"},
                    {.station = "M22", .observed = "2023-02-27 21:00:00", .submitted = "2023-02-27 22:40:00"},
                    {.station = "Y05", .observed = "2023-03-02 00:20:00", .submitted = "2023-03-02 06:17:00"}},
                   std::make_pair("2023-02-26 07:00:00", "2023-03-02 06:17:00")},
        WindowCase{"LateObservationDoesNotOpenIt",
                   {{.station = "703", .observed = "2023-02-20 05:00:00", .submitted = "2034-06-01 00:00:00"},
                    {.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
                    {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00"}},
                   std::make_pair("2023-02-27 22:00:00", "2023-03-02 09:00:00"), 10.0},
        WindowCase{"LowElongationDoesNotOpenIt",
                   {{.station = "W68", .observed = "2023-02-26 07:00:00", .submitted = "2023-02-26 09:00:00",
                     .elongation = 29.9},
                    {.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
                    {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00"}},
                   std::make_pair("2023-02-27 22:00:00", "2023-03-02 09:00:00")},
        // The satellite's window and the ground night make two.
        WindowCase{"SatelliteWinner",
                   {{.station = "C51", .observed = "2023-02-27 10:00:00", .submitted = "2023-02-27 20:00:00",
                     .satellite = true},
                    {.station = "G96", .observed = "2023-02-27 22:00:00", .submitted = "2023-02-28 09:00:00"}},
                   std::make_pair("2023-02-27 10:00:00", "2023-02-28 09:00:00")},
        // Another opposition's earlier observations are not part of it.
        WindowCase{"OnlyTheDiscoveryOpposition",
                   {{.station = "691", .observed = "2022-02-27 22:00:00", .submitted = "2030-01-01 00:00:00",
                     .opposition_jd = 2459600.0},
                    {.station = "691", .observed = "2022-02-28 22:00:00", .submitted = "2030-01-01 00:00:00",
                     .opposition_jd = 2459600.0},
                    {.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
                    {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00"}},
                   std::make_pair("2023-02-27 22:00:00", "2023-03-02 09:00:00")},
        WindowCase{"TwoStationsOneNightHaveNone",
                   {{.station = "F51", .observed = "2023-02-27 20:00:00", .submitted = "2023-02-28 10:00:00"},
                    {.station = "G96", .observed = "2023-02-27 23:00:00", .submitted = "2023-02-28 11:00:00"}},
                   std::nullopt}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vemora

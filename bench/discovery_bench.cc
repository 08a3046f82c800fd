// SPDX-License-Identifier: BSD-3-Clause
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "engine/discovery/discovery.h"
#include "engine/rows/match_row.h"
#include "engine/discovery/nights.h"

namespace vemora {
namespace {

// Times the discovery evaluation followed by the single-winner pass on two synthetic sets of
// 100,000 rows: one object spread over twenty oppositions, and ten thousand objects with ten rows
// each. Both sets are built once from found_row and handed to evaluate_rows, which restores a
// fresh copy before each iteration without timing the copy. Station longitudes come from a fixed
// table, which has to be in place before the first evaluation.
const char* const STATIONS[] = {"F51", "G96", "703", "I41", "T08", "W68", "C57", "Q55"};
constexpr std::size_t STATION_COUNT = std::size(STATIONS);

// The longitudes are installed before the first night is asked for, so no
// observatory list is ever fetched.
void install_station_longitudes() {
  // The static initializer runs once per process, so both benchmarks can call this function and
  // the second call changes nothing.
  static const bool installed = [] {
    set_station_longitude_source([] {
      // Seven of the eight STATIONS have a longitude. C57 has none: found_row marks its rows as
      // satellite rows.
      return StationLongitudeMap{{"F51", -156.2575}, {"G96", -110.7889}, {"703", -110.7323}, {"I41", -116.8870},
                                 {"T08", -156.2558}, {"W68", -70.7310},  {"Q55", 149.0700}};
    });
    return true;
  }();
  (void)installed;
}

// Day 0 is 2000-01-01 00:00 UTC, and fractions are cut to whole microseconds: 1.5 gives 2000-01-02
// 12:00.
UtcTime at_day(double days_since_2000) {
  using namespace std::chrono;
  return sys_days{year{2000} / 1 / 1} + microseconds(static_cast<long long>(days_since_2000 * 86400e6));
}

// A found row shaped like the decoder's: an 80-column line, status texts of
// the usual length, geometry filled in.
WamoMatchRow found_row(const std::string& designation, std::size_t serial, int opposition, double day_in_opposition,
                       double submit_delay_days) {
  WamoMatchRow row;
  row.source = "found";
  row.station = STATIONS[serial % STATION_COUNT];
  row.is_satellite = row.station == "C57";
  // Oppositions start 400 days apart and the callers keep day_in_opposition below 90, so their
  // windows never overlap: opposition 1 begins at day 8400, long after opposition 0 has ended.
  const double observed_day = 8000.0 + opposition * 400.0 + day_in_opposition;
  row.observation_datetime = at_day(observed_day);
  row.submitted_at = at_day(observed_day + submit_delay_days);
  // Julian date 2451545.0 is noon of 2000-01-01, half a day after at_day's zero, so this instant
  // lies 30.5 days into the opposition's window.
  row.opposition_time_jd = 2451545.0 + 8000.0 + opposition * 400.0 + 30.0;
  row.observed_elongation_deg = 20.0 + static_cast<double>(serial % 160);
  row.identified_as = designation;
  // The serial fills the first eight hex digits, so no two rows of a set share a code.
  row.wamo_code = fmt::format("{:08X}ABCDEF0123456789Q", serial);
  row.input_line = fmt::format("     {:<7}  C2023 03 01.{:05d} 10 00 00.00 +10 00 00.0          20.1 V      {}",
                               designation, serial % 100000, row.station);
  row.status_decoded = fmt::format("({}) | found | identified as {} | MPS 123456 | submitted by {}", row.wamo_code,
                                   designation, row.station);
  row.raw_status_decoded = row.input_line + " | " + row.status_decoded;
  return row;
}

std::vector<WamoMatchRow> one_object_rows() {
  std::vector<WamoMatchRow> rows;
  constexpr std::size_t TOTAL = 100000;
  constexpr int OPPOSITIONS = 20;
  rows.reserve(TOTAL);
  for (std::size_t i = 0; i < TOTAL; ++i) {
    const int opposition = static_cast<int>(i % OPPOSITIONS);
    // Row 1234 falls in opposition 14, on day 61 (1234 / 20) plus 0.02 (1234 % 7 = 2), and is
    // submitted 5.44 days later.
    const double day = static_cast<double>((i / OPPOSITIONS) % 90) + static_cast<double>(i % 7) * 0.01;
    rows.push_back(found_row("K23A00B", i, opposition, day, 1.0 + static_cast<double>(i % 13) * 0.37));
  }
  return rows;
}

std::vector<WamoMatchRow> many_object_rows() {
  std::vector<WamoMatchRow> rows;
  constexpr std::size_t OBJECTS = 10000;
  constexpr std::size_t ROWS_PER_OBJECT = 10;
  rows.reserve(OBJECTS * ROWS_PER_OBJECT);
  for (std::size_t object = 0; object < OBJECTS; ++object) {
    // Half numbered, half grouped by the input designation.
    const std::string designation =
        object % 2 == 0 ? fmt::format("{}", 100000 + object) : fmt::format("K{:02}A{:03}", object % 100, object / 100);
    for (std::size_t k = 0; k < ROWS_PER_OBJECT; ++k) {
      const std::size_t serial = object * ROWS_PER_OBJECT + k;
      // The integer division puts three rows on each day: k = 0 to 2 on day 0, up to k = 9 alone
      // on day 3. Rows of one day share their observation time and differ in station and
      // submission delay.
      rows.push_back(found_row(designation, serial, 0, static_cast<double>(k / 3), 0.5 + static_cast<double>(k)));
    }
  }
  return rows;
}

void evaluate_rows(benchmark::State& state, const std::vector<WamoMatchRow>& pristine) {
  install_station_longitudes();
  std::vector<WamoMatchRow> rows;
  for (auto _ : state) {
    state.PauseTiming();
    // Every iteration has to start from rows no earlier pass has worked on.
    rows = pristine;
    state.ResumeTiming();
    auto summary = _evaluate_discovery(rows, 0.0, false);
    auto warnings = _enforce_single_discovery_winner(rows);
    benchmark::DoNotOptimize(summary);
    benchmark::DoNotOptimize(warnings);
  }
  state.SetItemsProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(pristine.size()));
}

void BM_DiscoveryOneObjectTwentyOppositions(benchmark::State& state) {
  // The library may call this function several times while it settles the iteration count; the
  // static keeps the rows from being built again.
  static const std::vector<WamoMatchRow> pristine = one_object_rows();
  evaluate_rows(state, pristine);
}
BENCHMARK(BM_DiscoveryOneObjectTwentyOppositions)->Unit(benchmark::kMillisecond);

void BM_DiscoveryTenThousandObjects(benchmark::State& state) {
  static const std::vector<WamoMatchRow> pristine = many_object_rows();
  evaluate_rows(state, pristine);
}
BENCHMARK(BM_DiscoveryTenThousandObjects)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vemora

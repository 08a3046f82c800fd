// SPDX-License-Identifier: BSD-3-Clause
#include "engine/discovery/nights.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <latch>
#include <limits>
#include <stdexcept>
#include <thread>

namespace vemora {
namespace {

using namespace std::chrono;

// Checks which calendar date an observation's night gets from its station code and UTC time, and
// how the table of station longitudes behind that answer is built. The first tests hand a fixed
// table to station_observation_night_with, and the next ones build single LazyStationLongitudeMap
// objects. The last group goes through the one table the whole process shares, where a source has
// to be installed before the first lookup to have an effect. Those checks end in std::exit, and
// the exit code carries the verdict back to the test.
UtcTime utc(int y, unsigned mo, unsigned d, int h, int mi, int s = 0) {
  return UtcTime{sys_days{year{y} / month{mo} / day{d}}} + hours{h} + minutes{mi} + seconds{s};
}

year_month_day date(int y, unsigned mo, unsigned d) { return year{y} / month{mo} / day{d}; }

struct NightCase {
  const char* label;
  const char* station;
  UtcTime time;
  year_month_day night;
};

class StationNightTest : public ::testing::TestWithParam<NightCase> {};

// Degrees count positive to the east, and 15 degrees make one hour. E10 is therefore 40 minutes
// ahead of UTC, and W11 is 7:23:12 behind it.
const StationLongitudeMap EXAMPLE_MAP{{"E10", 10.0}, {"W11", -110.8}};

TEST_P(StationNightTest, NightRunsFromLocalNoonAndCarriesTheEveningDate) {
  const NightCase& c = GetParam();
  auto night = station_observation_night_with(EXAMPLE_MAP, c.station, c.time);
  ASSERT_TRUE(night.has_value());
  EXPECT_EQ(*night, c.night);
}

// At E10, 11:19 UTC is 11:59 local, still the night of January 1, while 11:30 UTC is 12:10 local
// and starts January 2. W11 reaches local noon at 12:00:00 + 7:23:12 = 19:23:12 UTC. That very
// second belongs to the new night, the one before it to the old. A station without a longitude
// takes the plain UTC date, so its night changes at 00:00 UTC.
INSTANTIATE_TEST_SUITE_P(
    Examples, StationNightTest,
    ::testing::Values(NightCase{"east10_evening", "E10", utc(2024, 1, 1, 23, 0), date(2024, 1, 1)},
                      NightCase{"east10_before_local_noon", "E10", utc(2024, 1, 2, 11, 19), date(2024, 1, 1)},
                      NightCase{"east10_after_local_noon", "E10", utc(2024, 1, 2, 11, 30), date(2024, 1, 2)},
                      NightCase{"west110_8_local_evening", "W11", utc(2024, 1, 2, 6, 0), date(2024, 1, 1)},
                      NightCase{"west110_8_local_noon_exactly", "W11", utc(2024, 1, 2, 19, 23, 12), date(2024, 1, 2)},
                      NightCase{"west110_8_just_before_local_noon", "W11", utc(2024, 1, 2, 19, 23, 11),
                                date(2024, 1, 1)},
                      NightCase{"code_trimmed_and_upper_cased", " e10 ", utc(2024, 1, 2, 11, 19), date(2024, 1, 1)},
                      NightCase{"no_longitude_evening", "C51", utc(2024, 1, 1, 23, 0), date(2024, 1, 1)},
                      NightCase{"no_longitude_after_midnight", "C51", utc(2024, 1, 2, 0, 30), date(2024, 1, 2)},
                      NightCase{"no_longitude_23_59", "XXX", utc(2024, 1, 1, 23, 59), date(2024, 1, 1)},
                      NightCase{"no_longitude_00_01", "XXX", utc(2024, 1, 2, 0, 1), date(2024, 1, 2)},
                      NightCase{"absent_station_is_utc_date", "", utc(2024, 1, 2, 0, 30), date(2024, 1, 2)}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(StationNight, AbsentTimeHasNoNight) {
  EXPECT_FALSE(station_observation_night_with(EXAMPLE_MAP, "E10", std::nullopt).has_value());
  EXPECT_FALSE(_station_observation_night("E10", std::nullopt).has_value());
}

TEST(StationNight, ObservationsEitherSideOfMidnightShareTheNightAtEast10) {
  auto evening = station_observation_night_with(EXAMPLE_MAP, "E10", utc(2024, 1, 1, 23, 0));
  auto morning = station_observation_night_with(EXAMPLE_MAP, "E10", utc(2024, 1, 2, 11, 19));
  EXPECT_EQ(evening, morning);
}

TEST(LazyStationLongitudeMap, NormalisesCodesAndLongitudesAndDropsNonFinite) {
  // Six entries go in and three survive: the two non-finite longitudes and the blank code are
  // dropped. Longitudes are brought into the range above -180 up to and including 180, so
  // 203.74409 becomes -156.25591, while 540 and -180 both become 180.
  LazyStationLongitudeMap lazy([] {
    return StationLongitudeMap{{" f51 ", 203.74409},
                               {"x01", 540.0},
                               {"X02", -180.0},
                               {"NAN", std::numeric_limits<double>::quiet_NaN()},
                               {"INF", std::numeric_limits<double>::infinity()},
                               {"   ", 10.0}};
  });
  const auto& map = lazy.get();
  ASSERT_EQ(map.size(), 3u);
  EXPECT_DOUBLE_EQ(map.at("F51"), 203.74409 - 360.0);
  EXPECT_DOUBLE_EQ(map.at("X01"), 180.0);
  EXPECT_DOUBLE_EQ(map.at("X02"), 180.0);
}

TEST(LazyStationLongitudeMap, ThrowingSourceGivesEmptyMapThatIsNeverRebuilt) {
  int calls = 0;
  LazyStationLongitudeMap lazy([&]() -> StationLongitudeMap {
    ++calls;
    // Just the first call fails. A second call would deliver F51, so a retry would show both in
    // the call count and in a map that is no longer empty.
    if (calls == 1) throw std::runtime_error("no network");
    return StationLongitudeMap{{"F51", -156.0}};
  });
  EXPECT_TRUE(lazy.get().empty());
  EXPECT_TRUE(lazy.get().empty());
  EXPECT_EQ(calls, 1);
}

TEST(LazyStationLongitudeMap, MissingSourceGivesEmptyMap) {
  LazyStationLongitudeMap lazy(nullptr);
  EXPECT_TRUE(lazy.get().empty());
}

TEST(LazyStationLongitudeMap, TwoThreadsAskingAtOnceCallTheSourceOnce) {
  std::atomic<int> calls{0};
  LazyStationLongitudeMap lazy([&] {
    ++calls;
    // Long enough that the second thread arrives while the first still builds.
    std::this_thread::sleep_for(milliseconds(50));
    return StationLongitudeMap{{"G96", -110.78872}};
  });
  // Neither thread goes on until both have arrived, so the two calls of get() overlap during the
  // slow build.
  std::latch start(2);
  // Each thread writes its own slot and the slots are read after both joins, so they need no lock.
  // Addresses are kept because equal contents could also come from two separate builds.
  const StationLongitudeMap* seen[2] = {nullptr, nullptr};
  auto ask = [&](int i) {
    start.arrive_and_wait();
    seen[i] = &lazy.get();
  };
  std::thread a(ask, 0), b(ask, 1);
  a.join();
  b.join();
  EXPECT_EQ(calls.load(), 1);
  ASSERT_EQ(seen[0], seen[1]);
  EXPECT_DOUBLE_EQ(seen[0]->at("G96"), -110.78872);
}

// The process-wide map can be built once only, so these checks run in a fresh
// child process: whatever an earlier test in this binary did cannot leak in.
[[noreturn]] void installed_source_is_asked_once() {
  // Static, so that the source lambda can count without capturing anything.
  static std::atomic<int> calls{0};
  set_station_longitude_source([] {
    ++calls;
    return StationLongitudeMap{{"E10", 10.0}};
  });
  std::atomic<bool> ok{true};
  std::latch start(2);
  auto ask = [&] {
    start.arrive_and_wait();
    if (_station_longitude_map().size() != 1) ok = false;
  };
  std::thread a(ask);
  std::thread b(ask);
  a.join();
  b.join();
  // Installed after the map was built, so it must change nothing. The two nights below prove it:
  // E10 at 11:19 UTC still gets January 1, which needs its longitude, and W11 at 06:00 UTC gets
  // the UTC date January 2, where -110.8 degrees would give January 1.
  set_station_longitude_source([] { return StationLongitudeMap{{"W11", -110.8}}; });
  bool same = &_station_longitude_map() == &_station_longitude_map();
  bool night = _station_observation_night("E10", utc(2024, 1, 2, 11, 19)) == date(2024, 1, 1);
  bool unknown = _station_observation_night("W11", utc(2024, 1, 2, 6, 0)) == date(2024, 1, 2);
  std::exit(ok && same && night && unknown && calls == 1 ? 0 : 1);
}

[[noreturn]] void failed_first_build_stays_empty() {
  set_station_longitude_source([]() -> StationLongitudeMap { throw std::runtime_error("offline"); });
  bool empty_first = _station_longitude_map().empty();
  set_station_longitude_source([] { return StationLongitudeMap{{"E10", 10.0}}; });
  bool empty_later = _station_longitude_map().empty();
  // With a longitude of 10 degrees this time would fall in the night of January 1. January 2 shows
  // that the source installed second was not used.
  bool utc_date = _station_observation_night("E10", utc(2024, 1, 2, 11, 19)) == date(2024, 1, 2);
  std::exit(empty_first && empty_later && utc_date ? 0 : 1);
}

// The default source reads the observatory list; here there is none to be
// had (no cache file, and nothing listens at the MPC address).
[[noreturn]] void without_a_list_nights_are_utc_dates() {
  // The process ID gives each child its own path, and the folder is not created here. Both
  // variables have to be set before the first lookup, because that lookup builds the map for good.
  const std::string folder = std::filesystem::temp_directory_path() / ("vemora_nights_" + std::to_string(::getpid()));
  ::setenv("WAMO_CACHE_DB", (folder + "/wamo_cache.sqlite").c_str(), 1);
  ::setenv("VEMORA_MPC_URL", "http://127.0.0.1:9", 1);
  bool empty = _station_longitude_map().empty();
  bool utc_date = _station_observation_night("F51", utc(2024, 1, 1, 23, 59)) == date(2024, 1, 1);
  std::exit(empty && utc_date && station_nights_fell_back() ? 0 : 1);
}

class ProcessWideMapTest : public ::testing::Test {
 protected:
  // The "threadsafe" style starts the test binary anew for the child. The "fast" style merely
  // forks, and the child would inherit a map the parent had already built.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ProcessWideMapTest, InstalledSourceIsAskedOnceAndNeverReplaced) {
  // The empty pattern matches whatever the child prints to stderr, so the exit code alone decides.
  EXPECT_EXIT(installed_source_is_asked_once(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ProcessWideMapTest, FailedFirstBuildStaysEmptyWhenTheSourceRecovers) {
  EXPECT_EXIT(failed_first_build_stays_empty(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ProcessWideMapTest, WithoutAListEveryNightIsTheUtcDate) {
  EXPECT_EXIT(without_a_list_nights_are_utc_dates(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vemora

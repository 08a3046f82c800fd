// SPDX-License-Identifier: BSD-3-Clause
#include "engine/formats/geometry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/formats/elongation_memory.h"
#include "engine/formats/obs80.h"
#include "tests/engine/formats/obs80_test_support.h"

namespace vemora {
namespace {

using testing_support::columns_line;
using testing_support::utc;

// Checks the angle, date and solar helpers against fixed numbers, then the object key cut from an
// 80-column line, and last the memory that lets lines of one object and station within an hour
// share an opposition context. The memory tests build lines with line_at and parse them with
// from_line, which both asks and fills the memory, so the order of the parse calls decides which
// line becomes the anchor. from_line_alone parses without the memory, and
// _remember_line_elongation brings such a line to it afterwards. The memory is state shared by the
// whole process, so the fixture empties it before each test.
TEST(Geometry, NormalizeAngles) {
  struct Case {
    double in;
    double out_180;
    double out_360;
  };
  // The first two rows fix the open end of the signed range: -180 and 180 both give 180, so
  // results lie above -180 and up to 180. The other form runs from 0 up to but not including 360.
  // Whole turns drop out: 725 - 720 = 5, and -190 + 360 = 170 in both forms.
  const std::vector<Case> cases{{-180, 180, 180}, {180, 180, 180}, {540, 180, 180},  {-190, 170, 170},
                                {-10, -10, 350},  {0, 0, 0},       {360, 0, 0},      {725, 5, 5},
                                {179.5, 179.5, 179.5}, {-179.5, -179.5, 180.5}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(_normalize_180(c.in), c.out_180) << c.in;
    EXPECT_DOUBLE_EQ(_normalize_360(c.in), c.out_360) << c.in;
  }
  // A remainder too small to survive the shift would land on 360 itself.
  EXPECT_LT(_normalize_360(-1e-20), 360.0);
  // EXPECT_DOUBLE_EQ allows a few units in the last place, which the two multiplications of a
  // round trip may cost.
  EXPECT_DOUBLE_EQ(_rad_to_deg(_deg_to_rad(123.25)), 123.25);
}

// A decimal comma counts as a point, and blanks around the number are dropped. Exponents and
// "inf", which strtod would take, give nullopt here, so a caller gets plain signed decimals or
// nothing. At least one digit is needed, on either side of the point.
TEST(Geometry, AsFloat) {
  EXPECT_EQ(_as_float(" 12,5 "), 12.5);
  EXPECT_EQ(_as_float("-3"), -3.0);
  EXPECT_EQ(_as_float("+.5"), 0.5);
  EXPECT_EQ(_as_float("7."), 7.0);
  EXPECT_EQ(_as_float(""), std::nullopt);
  EXPECT_EQ(_as_float("  "), std::nullopt);
  EXPECT_EQ(_as_float("1e3"), std::nullopt);
  EXPECT_EQ(_as_float("inf"), std::nullopt);
  EXPECT_EQ(_as_float("1.2.3"), std::nullopt);
  EXPECT_EQ(_as_float("-"), std::nullopt);
  // C2 A0 is the UTF-8 form of the no-break space, which is trimmed like a blank. The literal is
  // split because a hex escape takes in every hex digit that follows it, so "\xA042" would be read
  // as one oversized escape.
  EXPECT_EQ(_as_float("\xC2\xA0" "42\xC2\xA0"), 42.0);
  // Leading zeros must not run into a length limit: 203 characters still read as 1.5.
  EXPECT_EQ(_as_float(std::string(200, '0') + "1.5"), 1.5);
}

// Julian days begin at noon, so midnight ends in .5 and 06:00, a quarter day later, in .75. The
// 1858 date is the zero point of the Modified Julian Date, 2400000.5.
TEST(Geometry, JulianDay) {
  EXPECT_EQ(_to_julian_day(utc(2000, 1, 1, 12)), 2451545.0);
  EXPECT_EQ(_to_julian_day(utc(2024, 1, 1)), 2460310.5);
  EXPECT_DOUBLE_EQ(_to_julian_day(utc(2024, 1, 1, 6)), 2460310.75);
  EXPECT_DOUBLE_EQ(_to_julian_day(utc(1858, 11, 17)), 2400000.5);
  // A double near 2.46 million days has steps of about 4.7e-10 day, or 0.04 ms. Half a second
  // therefore survives, but only to within the 1e-4 s allowed below.
  const double with_micro = _to_julian_day(utc(2024, 1, 1, 0, 0, 0, 500000));
  EXPECT_NEAR((with_micro - 2460310.5) * 86400.0, 0.5, 1e-4);
}

// Pins the solar formula at the J2000 epoch and at the start of 2024. The Sun stands near 280
// degrees on both dates, and the result must already be folded into 0 to 360.
TEST(Geometry, SunLongitude) {
  EXPECT_NEAR(_sun_ecliptic_longitude(2451545.0), 280.38215851056, 1e-9);
  const double lon = _sun_ecliptic_longitude(2460310.5);
  EXPECT_GE(lon, 0.0);
  EXPECT_LT(lon, 360.0);
  EXPECT_NEAR(lon, 280.049612533, 1e-8);
}

// At right ascension 90 with a declination equal to the tilt, the point is the northernmost one of
// the ecliptic, whose longitude is 90. The equinox points at 0 and 180 lie on both circles and
// keep their angle. One missing coordinate is enough for an empty result.
TEST(Geometry, EclipticLongitude) {
  EXPECT_NEAR(*_equatorial_to_ecliptic_lon(90.0, EARTH_TILT_DEG), 90.0, 1e-12);
  EXPECT_NEAR(*_equatorial_to_ecliptic_lon(0.0, 0.0), 0.0, 1e-12);
  EXPECT_NEAR(*_equatorial_to_ecliptic_lon(180.0, 0.0), 180.0, 1e-12);
  EXPECT_EQ(_equatorial_to_ecliptic_lon(std::nullopt, 10.0), std::nullopt);
  EXPECT_EQ(_equatorial_to_ecliptic_lon(10.0, std::nullopt), std::nullopt);
}

TEST(Geometry, OppositionContextExample) {
  const OppositionContext ctx = _compute_opposition_context(utc(2024, 1, 1), 100.0);
  // The fields are optional and are dereferenced below, so this has to stop the test when one is
  // empty.
  ASSERT_TRUE(ctx.elongation_deg && ctx.opposition_time_jd && ctx.opposition_index);
  EXPECT_NEAR(*ctx.elongation_deg, 179.950387467, 1e-8);
  EXPECT_NEAR(*ctx.opposition_time_jd, 2460310.44966503, 1e-7);
  EXPECT_EQ(*ctx.opposition_index, 24);
}

TEST(Geometry, OppositionAndConjunction) {
  const UtcTime t = utc(2024, 1, 1);
  const double jd = _to_julian_day(t);
  const double sun = _sun_ecliptic_longitude(jd);
  // The sum can pass 360, as 280 + 180 does here, so it is folded back before it is used as a
  // longitude.
  const OppositionContext opposite = _compute_opposition_context(t, _normalize_360(sun + 180.0));
  EXPECT_NEAR(*opposite.elongation_deg, 180.0, 1e-9);
  EXPECT_NEAR(*opposite.opposition_time_jd, jd, 1e-6);
  const OppositionContext with_sun = _compute_opposition_context(t, sun);
  EXPECT_NEAR(*with_sun.elongation_deg, 0.0, 1e-9);
  // An object beside the Sun is half a circle from opposition in either direction. Rounding may
  // choose the earlier or the later one, so the distance in days is compared without its sign.
  EXPECT_NEAR(std::abs(*with_sun.opposition_time_jd - jd), 180.0 / SOLAR_DAILY_LONGITUDE_DEG, 1e-6);
  EXPECT_NEAR(180.0 / SOLAR_DAILY_LONGITUDE_DEG, 182.6, 0.05);
}

// With one input missing the result equals a default-made context: no field is filled from the
// other input alone.
TEST(Geometry, OppositionContextNeedsBothInputs) {
  EXPECT_EQ(_compute_opposition_context(std::nullopt, 100.0), OppositionContext{});
  EXPECT_EQ(_compute_opposition_context(utc(2024, 1, 1), std::nullopt), OppositionContext{});
}

// The key is the first token in upper case, cut back when a year is glued to its end:
// "K19Y01A*C2019" loses 2019, the note C and the asterisk. Where nothing stands before the note,
// the note itself remains, so "C2023" gives "C". A five-character token starting in the first
// column is exempt from the cut: "01905" stays whole there, but one column further right it loses
// 1905 and shrinks to "0".
TEST(ObjectKey, FirstTokenAndItsGluedYear) {
  struct Case {
    std::string line;
    std::string key;
  };
  const std::vector<Case> cases{
      {"     K23A00B  C2023 01 01.5", "K23A00B"},
      {"00433         C2023 01 01.5", "00433"},
      // Designation columns blank: the note-and-year token stands first.
      {"              C2023 01 01.5", "C"},
      {"             KC2023 01 01.5", "K"},
      // A designation glued to its note and year, with or without the asterisk.
      {"     K19Y01A*C2019 12 25.1", "K19Y01A"},
      {"     k19y01aC2019 12 25.1", "K19Y01A"},
      {"     K19Y01A**2019", "K19Y01A"},
      // Packed numbers at the line start are whole keys even when they end in a year.
      {"01905         C2023 01 01.5", "01905"},
      {"12019         C2023 01 01.5", "12019"},
      {"A2001         C2023 01 01.5", "A2001"},
      {"a2001         C2023 01 01.5", "A2001"},
      // Not at the very start, or not five characters: the reduction applies.
      {" 01905        C2023 01 01.5", "0"},
      {"K2019", "K2019"},
      {"KK2019", "K"},
      {"2019", "2019"},
      {"", ""},
      {"   \t ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(_obs80_object_cache_key(c.line), c.key) << "'" << c.line << "'";
}

// Without the clearing in SetUp, a line could copy an anchor left by an earlier test, since the
// tests use the same objects, station and date.
class ElongationMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { _clear_recent_elongation_memory(); }

  // Builds one line for 2024-01-10 by placing each field at its 1-based column. The caller's
  // object text starts in column 1, so five leading blanks put a designation in column 6, while a
  // packed number is passed without them.
  static std::string line_at(const std::string& object, int hour, int minute, const std::string& ra,
                             const std::string& station = "F51") {
    char date[32];
    const double fraction = (hour * 60 + minute) / 1440.0;
    // Time is written as a day fraction of six decimals, rounded to the nearest: 0:59 becomes
    // .040972 and 1:00 becomes .041667. That last value is 3600.03 s after midnight, so rounding
    // does not pull the one-hour line back inside the hour.
    std::snprintf(date, sizeof date, "2024 01 10.%06d", static_cast<int>(fraction * 1e6 + 0.5));
    return columns_line({{1, object}, {15, "C"}, {16, date}, {33, ra}, {45, "+10 00 00.0"}, {78, station}});
  }
};

// The right ascensions of 6 h and 18 h lie half a circle apart, so equal elongations can come only
// from the copy. The second line keeps its own ecliptic longitude; just the three context fields
// are taken over.
TEST_F(ElongationMemoryTest, LinesWithinTheHourCopyTheAnchor) {
  const ParsedObs80 first = ParsedObs80::from_line(line_at("     K24A00A", 0, 0, "06 00 00.00"));
  const ParsedObs80 near = ParsedObs80::from_line(line_at("     K24A00A", 0, 59, "18 00 00.00"));
  ASSERT_TRUE(first.observed_elongation_deg);
  EXPECT_NE(first.object_ecl_lon_deg, near.object_ecl_lon_deg);
  EXPECT_EQ(near.observed_elongation_deg, first.observed_elongation_deg);
  EXPECT_EQ(near.opposition_index, first.opposition_index);
  EXPECT_EQ(near.opposition_time_jd, first.opposition_time_jd);
}

// The third line is 90 minutes from the first but 30 from the second, so its copy shows that the
// second replaced the old anchor.
TEST_F(ElongationMemoryTest, AnHourLaterStartsANewAnchor) {
  const ParsedObs80 first = ParsedObs80::from_line(line_at("     K24A00A", 0, 0, "06 00 00.00"));
  const ParsedObs80 second = ParsedObs80::from_line(line_at("     K24A00A", 1, 0, "18 00 00.00"));
  const ParsedObs80 third = ParsedObs80::from_line(line_at("     K24A00A", 1, 30, "12 00 00.00"));
  EXPECT_NE(second.observed_elongation_deg, first.observed_elongation_deg);
  // Being different from the first line is not enough; computing the context again shows that the
  // new anchor holds its own values.
  EXPECT_EQ(second.observed_elongation_deg,
            _compute_opposition_context(second.observation_datetime, second.object_ecl_lon_deg).elongation_deg);
  EXPECT_EQ(third.observed_elongation_deg, second.observed_elongation_deg);
  EXPECT_EQ(third.opposition_time_jd, second.opposition_time_jd);
}

// A right ascension of 25 hours gives no coordinates, but the line still has a time, key and
// station and so becomes the anchor. The line half an hour later has coordinates and nevertheless
// takes over the empty context.
TEST_F(ElongationMemoryTest, AbsentValuesAreCopiedToo) {
  const ParsedObs80 bad = ParsedObs80::from_line(line_at("     K24A00A", 0, 0, "25 00 00.00"));
  const ParsedObs80 good = ParsedObs80::from_line(line_at("     K24A00A", 0, 30, "06 00 00.00"));
  EXPECT_FALSE(bad.observed_elongation_deg);
  EXPECT_TRUE(good.object_ecl_lon_deg);
  EXPECT_FALSE(good.observed_elongation_deg);
  EXPECT_FALSE(good.opposition_index);
  EXPECT_FALSE(good.opposition_time_jd);
}

// Both other lines come ten minutes after the first, well within the hour, so only a different
// station or object keeps them from copying it.
TEST_F(ElongationMemoryTest, OtherStationsAndObjectsKeepTheirOwn) {
  const ParsedObs80 first = ParsedObs80::from_line(line_at("     K24A00A", 0, 0, "06 00 00.00"));
  const ParsedObs80 other_station = ParsedObs80::from_line(line_at("     K24A00A", 0, 10, "18 00 00.00", "G96"));
  const ParsedObs80 other_object = ParsedObs80::from_line(line_at("     K24A00B", 0, 10, "18 00 00.00"));
  EXPECT_NE(other_station.observed_elongation_deg, first.observed_elongation_deg);
  EXPECT_NE(other_object.observed_elongation_deg, first.observed_elongation_deg);
}

TEST_F(ElongationMemoryTest, PackedNumbersThatLookLikeYearsStayApart) {
  // Before the packed-number rule these three shared the key "0" or "A".
  const ParsedObs80 a = ParsedObs80::from_line(line_at("01905", 0, 0, "06 00 00.00"));
  const ParsedObs80 b = ParsedObs80::from_line(line_at("01906", 0, 10, "18 00 00.00"));
  const ParsedObs80 c = ParsedObs80::from_line(line_at("02019", 0, 20, "18 00 00.00"));
  EXPECT_NE(b.observed_elongation_deg, a.observed_elongation_deg);
  EXPECT_NE(c.observed_elongation_deg, a.observed_elongation_deg);
  // b and c have the same coordinates, so each is held against a context computed from its own
  // time and longitude.
  for (const ParsedObs80* p : {&b, &c}) {
    EXPECT_EQ(p->observed_elongation_deg,
              _compute_opposition_context(p->observation_datetime, p->object_ecl_lon_deg).elongation_deg)
        << p->raw;
  }
}

// With blank designation columns the first token is the note and year, "C2024", which is cut to
// "C". Such lines at one station therefore share one anchor, whatever object they belong to.
TEST_F(ElongationMemoryTest, BlankDesignationLinesStillShareTheNoteKey) {
  const ParsedObs80 a = ParsedObs80::from_line(line_at("", 0, 0, "06 00 00.00"));
  const ParsedObs80 b = ParsedObs80::from_line(line_at("", 0, 10, "18 00 00.00"));
  EXPECT_EQ(_obs80_object_cache_key(a.raw), "C");
  EXPECT_EQ(b.observed_elongation_deg, a.observed_elongation_deg);
}

// Lines read alone (out of answers, on any thread) and brought to the memory
// afterwards in their order get what reading them in that order gives,
// anchors and copies alike; reading alone leaves the memory as it was.
TEST_F(ElongationMemoryTest, LinesReadAloneAndRememberedInOrderTakeWhatReadingThemInOrderGives) {
  // The times are chosen to step through the memory: 0:00 anchors, 0:59 copies, 1:00 anchors anew
  // and 1:30 copies that. The fifth line goes back to 0:20, where the current anchor at 1:00
  // counts and not the first one.
  const std::vector<std::string> lines = {
      line_at("     K24A00A", 0, 0, "06 00 00.00"),  line_at("     K24A00A", 0, 59, "18 00 00.00"),
      line_at("     K24A00A", 1, 0, "12 00 00.00"),  line_at("     K24A00A", 1, 30, "08 00 00.00"),
      line_at("     K24A00A", 0, 20, "25 00 00.00"),  // no coordinates: its own values are absent
      line_at("     K24A00A", 0, 40, "06 30 00.00", "G96"),
  };
  std::vector<ParsedObs80> alone;
  for (const std::string& line : lines) alone.push_back(ParsedObs80::from_line_alone(line));
  // Nothing was remembered: each reads its own values again, in any order.
  for (std::size_t i = lines.size(); i-- > 0;) {
    // Going backwards would give other anchors if parsing alone stored anything, so matching
    // values show that no state was left behind.
    const ParsedObs80 again = ParsedObs80::from_line_alone(lines[i]);
    EXPECT_EQ(again.observed_elongation_deg,
              _compute_opposition_context(again.observation_datetime, again.object_ecl_lon_deg).elongation_deg);
    EXPECT_EQ(again.observed_elongation_deg, alone[i].observed_elongation_deg);
  }
  std::vector<OppositionContext> remembered;
  for (const ParsedObs80& p : alone) {
    const OppositionContext own{p.observed_elongation_deg, p.opposition_index, p.opposition_time_jd};
    // The order of these calls matters, as it did for from_line: the first line of a key and
    // station sets the anchor for those after it.
    remembered.push_back(_remember_line_elongation(p.raw, p.observation_datetime, own));
  }
  // The second pass must begin with an empty memory like the first, or its opening line would meet
  // the anchor left from 1:00.
  _clear_recent_elongation_memory();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ParsedObs80 read = ParsedObs80::from_line(lines[i]);
    EXPECT_EQ(remembered[i],
              (OppositionContext{read.observed_elongation_deg, read.opposition_index, read.opposition_time_jd}))
        << lines[i];
  }
  // The loop above only shows that both ways agree. These checks name which lines share a context,
  // so the test would also fail if neither way remembered anything.
  EXPECT_EQ(remembered[1], remembered[0]);
  EXPECT_NE(remembered[2], remembered[0]);
  EXPECT_EQ(remembered[3], remembered[2]);
  EXPECT_EQ(remembered[4], remembered[2]);  // 40 minutes before the new anchor
  EXPECT_NE(remembered[5], remembered[0]);  // another station
  // A line without time keeps its own values and touches nothing.
  const OppositionContext own{1.0, 2, 3.0};
  EXPECT_EQ(_remember_line_elongation(lines[0], std::nullopt, own), own);
}

// Each pair has the same time and differs in longitude alone. Had the first call been stored under
// the empty key or station, the second would return its context and the two would be equal.
TEST_F(ElongationMemoryTest, LinesWithoutKeyOrStationAreNotRemembered) {
  const auto t = utc(2024, 1, 10);
  const OppositionContext a = _recent_elongation_context("", "F51", t, 10.0);
  const OppositionContext b = _recent_elongation_context("", "F51", t, 200.0);
  EXPECT_NE(a, b);
  const OppositionContext c = _recent_elongation_context("K", "", t, 10.0);
  const OppositionContext d = _recent_elongation_context("K", "", t, 200.0);
  EXPECT_NE(c, d);
}

TEST_F(ElongationMemoryTest, ConcurrentParsingIsSafe) {
  std::vector<std::thread> threads;
  for (int k = 0; k < 4; ++k) {
    // k is captured by value because the loop changes it while the threads already run. The
    // threads share the 50 keys but pass different longitudes, so they compete for the same
    // anchors.
    threads.emplace_back([k] {
      for (int i = 0; i < 2000; ++i) {
        (void)_recent_elongation_context("K" + std::to_string(i % 50), "F51", utc(2024, 1, 1, 0, i % 60),
                                         double(k * 10 + i % 7));
      }
    });
  }
  // Joining comes before the last call and before the vector goes away; destroying a thread that
  // is still joinable ends the program.
  for (auto& t : threads) t.join();
  // Which thread set the anchor for K1 is not fixed, so only its presence is checked. Every call
  // passed a time and a longitude, so no empty context can have been stored.
  const auto anchor = _recent_elongation_context("K1", "F51", utc(2024, 1, 1, 0, 1), 300.0);
  EXPECT_TRUE(anchor.elongation_deg);
}

}  // namespace
}  // namespace vemora

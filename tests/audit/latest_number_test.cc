// SPDX-License-Identifier: BSD-3-Clause
#include "audit/latest_number.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/time.h"
#include "tests/audit/audit_test_support.h"
#include "tests/base/scoped_env.h"

namespace vemora::audit {
namespace {

using testing::PageTransport;

// Covers the search for the highest numbered object, from the single page up to the whole run. A
// text check decides whether a page shows an object, object_exists fetches the page and applies
// that check, and find_latest_number doubles and then bisects over such answers. Between probes
// the search reports progress and holds while a PauseFlag is set. Web access, the existence check
// and sleeping are all replaced here, so the tests can record each probe and sleep in order.
struct PageCase {
  const char* name;
  std::string text;
  std::int64_t number;
  bool exists;
};

class PageTextShowsObject : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageTextShowsObject, Decides) {
  EXPECT_EQ(page_text_shows_object(GetParam().text, GetParam().number), GetParam().exists);
}

// A page counts as showing the object when three things hold: the number appears with no digit
// directly before or after it, a word such as Observations, Orbit or Epoch appears, and no phrase
// of refusal does. So 654321 is not found inside 1654321 or 6543210, but is found in K654321x,
// because letters do not block it. The refusal cases also contain the number and a known word, so
// the phrase alone turns them to false, in upper or lower case.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageTextShowsObject,
    ::testing::Values(PageCase{"Known", "(433) Eros\nObservations: 9123\nOrbit type: Amor", 433, true},
                      PageCase{"EpochOnly", "654321 2004 AB12\nEpoch 2025-05-05", 654321, true},
                      PageCase{"UnknownObject", "654321\nUnknown object\nObservations", 654321, false},
                      PageCase{"UnknownAnyCase", "654321 observations\nNO MATCHING OBJECT", 654321, false},
                      PageCase{"ObjectNotFound", "654321 orbit: object not found", 654321, false},
                      PageCase{"NoObjectFound", "654321 orbit: No object found", 654321, false},
                      PageCase{"NotValid", "654321 is not a valid object; orbit", 654321, false},
                      PageCase{"CouldNotFind", "We could not find 654321 in the orbit database", 654321, false},
                      PageCase{"NumberMissing", "(433) Eros\nObservations: 9123", 434, false},
                      PageCase{"NumberInsideLongerRun", "Observations of 1654321 and 6543210", 654321, false},
                      PageCase{"NumberAfterLetters", "Observations of K654321x", 654321, true},
                      PageCase{"NoObjectWords", "654321 2004 AB12", 654321, false}, PageCase{"Empty", "", 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageTextShowsObjectHostile, LongDigitRunsStayLinear) {
  // Nearly every position in the run of sevens begins with 77 but has a digit beside it, so a
  // search that rescans the run from each position would take quadratic time. The 77 added after a
  // blank stands alone and is found.
  std::string text = "Observations " + std::string(1000000, '7');
  EXPECT_FALSE(page_text_shows_object(text, 77));
  text += " 77";
  EXPECT_TRUE(page_text_shows_object(text, 77));
  // NUL bytes must not be taken for the digit 0.
  EXPECT_FALSE(page_text_shows_object(std::string(1000000, '\0'), 0));
}

class ObjectExists : public ::testing::Test {
 protected:
  void SetUp() override {
    transport_ = std::make_shared<PageTransport>();
    // The test keeps its own pointer to the transport so that it can add pages and read the
    // recorded requests after the override is in place.
    override_ = std::make_unique<net::ScopedTransportOverride>(transport_);
  }
  static std::string url(std::int64_t number) {
    return "http://127.0.0.1:9/db_search/show_object?utf8=%E2%9C%93&object_id=" + std::to_string(number);
  }
  testing_support::ScopedEnv mpc_{"VEMORA_MPC_URL", "http://127.0.0.1:9"};
  std::shared_ptr<PageTransport> transport_;
  std::unique_ptr<net::ScopedTransportOverride> override_;
};

TEST_F(ObjectExists, ReadsTheObjectPageAsText) {
  transport_->page(url(433), 200,
                   "<html><body><h1>(433) Eros</h1><table><tr><td>Observations</td><td>9123</td></tr></table>"
                   "</body></html>");
  // The number and the word orbit are both present, so only "Unknown object" makes this page count
  // as missing.
  transport_->page(url(9999999), 200, "<html><body><p>Unknown object: 9999999</p><p>orbit</p></body></html>");
  EXPECT_TRUE(object_exists(433, std::chrono::seconds(5)));
  EXPECT_FALSE(object_exists(9999999, std::chrono::seconds(5)));
  // One request per call, in call order, and with exactly this URL.
  EXPECT_EQ(transport_->requests, (std::vector<std::string>{url(433), url(9999999)}));
}

TEST_F(ObjectExists, FetchFailuresCountAsMissing) {
  // The body would pass the text check, so the false result must come from the HTTP status 500.
  transport_->page(url(500), 500, "<p>500 observations orbit</p>");
  EXPECT_FALSE(object_exists(500, std::chrono::seconds(5)));
  EXPECT_FALSE(object_exists(501, std::chrono::seconds(5)));  // connection refused
}

// latest is the highest number the fake check accepts, found the expected result, and probes the
// exact sequence of numbers asked for. The two numbers differ only where the upper limit of the
// search cuts in.
struct SearchCase {
  const char* name;
  std::int64_t latest;
  std::int64_t found;
  std::vector<std::int64_t> probes;
};

class FindLatestNumber : public ::testing::TestWithParam<SearchCase> {};

TEST_P(FindLatestNumber, DoublesThenBisects) {
  std::vector<std::int64_t> probes;
  const auto exists = [&](std::int64_t number, std::chrono::seconds timeout) {
    // The caller's timeout must reach each probe unchanged.
    EXPECT_EQ(timeout, std::chrono::seconds(7));
    probes.push_back(number);
    return number <= GetParam().latest;
  };
  EXPECT_EQ(find_latest_number(std::chrono::seconds(7), nullptr, nullptr, exists), GetParam().found);
  EXPECT_EQ(probes, GetParam().probes);
}

// Probing starts at 1000000 and doubles while numbers exist; then the gap between the highest hit
// and the lowest miss is halved until they are neighbours. For 1234567 the first gap is 1000000 to
// 2000000, and the miss at 1234568 ends it. In BeyondTheCap the step after 16000000 is not
// 32000000: 20000000 is taken as a miss without a probe, the next probe is the middle, 18000000,
// and the result can be no higher than 19999999.
INSTANTIATE_TEST_SUITE_P(
    Searches, FindLatestNumber,
    ::testing::Values(
        SearchCase{
            "Latest1234567", 1234567, 1234567, {1000000, 2000000, 1500000, 1250000, 1125000, 1187500, 1218750, 1234375,
                                                1242187, 1238281, 1236328, 1235351, 1234863, 1234619, 1234497, 1234558,
                                                1234588, 1234573, 1234565, 1234569, 1234567, 1234568}},
        SearchCase{"MillionMissing", 999999, 999999, {1000000, 500000, 750000, 875000, 937500, 968750, 984375,
                                                      992187,  996093, 998046, 999023, 999511, 999755, 999877,
                                                      999938,  999969, 999984, 999992, 999996, 999998, 999999}},
        SearchCase{
            "BeyondTheCap", 30000000, 19999999, {1000000,  2000000,  4000000,  8000000,  16000000, 18000000, 19000000,
                                                 19500000, 19750000, 19875000, 19937500, 19968750, 19984375, 19992187,
                                                 19996093, 19998046, 19999023, 19999511, 19999755, 19999877, 19999938,
                                                 19999969, 19999984, 19999992, 19999996, 19999998, 19999999}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindLatestNumberProgress, ReportsEveryStepInGerman) {
  std::vector<std::string> texts;
  const auto exists = [](std::int64_t number, std::chrono::seconds) { return number <= 2000004; };
  EXPECT_EQ(find_latest_number(
                std::chrono::seconds(1), [&](const std::string& t) { texts.push_back(t); }, nullptr, exists),
            2000004);
  // Stops the test here if texts are missing, since the indexes below would otherwise run past the
  // end.
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], "Suche oberes Ende: 1000000 existiert, teste 2000000");
  EXPECT_EQ(texts[1], "Suche oberes Ende: 2000000 existiert, teste 4000000");
  EXPECT_EQ(texts[2], "Suche letzte nummerierte MPC-Nummer: teste 3000000");
  EXPECT_EQ(texts.back(), "Suche letzte nummerierte MPC-Nummer: teste 2000004");
}

TEST(FindLatestNumberProgress, NothingExistsGivesOne) {
  std::vector<std::int64_t> probes;
  const auto exists = [&](std::int64_t number, std::chrono::seconds) {
    probes.push_back(number);
    return false;
  };
  // 1 is the lower bound of the bisection and is returned without a probe: the halving ends once 2
  // is known to be missing.
  EXPECT_EQ(find_latest_number(std::chrono::seconds(1), nullptr, nullptr, exists), 1);
  EXPECT_EQ(probes.back(), 2);
}

TEST(WaitIfPaused, SleepsAQuarterSecondUntilCleared) {
  PauseFlag pause;
  pause.set();
  std::vector<std::chrono::milliseconds> sleeps;
  ScopedSleepOverride sleeper([&](std::chrono::milliseconds d) {
    sleeps.push_back(d);
    // The flag is read again after each sleep, so clearing it in the third one ends the wait at
    // three sleeps. Without this line the loop would not end.
    if (sleeps.size() == 3) pause.clear();
  });
  wait_if_paused(&pause);
  EXPECT_FALSE(pause.is_set());
  EXPECT_EQ(sleeps, std::vector<std::chrono::milliseconds>(3, std::chrono::milliseconds(250)));
}

TEST(WaitIfPaused, ClearOrMissingFlagNeverSleeps) {
  int sleeps = 0;
  ScopedSleepOverride sleeper([&](std::chrono::milliseconds) { ++sleeps; });
  PauseFlag pause;
  wait_if_paused(&pause);
  wait_if_paused(nullptr);
  EXPECT_EQ(sleeps, 0);
}

TEST(WaitIfPaused, SearchHoldsBetweenProbesWhilePaused) {
  PauseFlag pause;
  std::vector<std::string> events;
  ScopedSleepOverride sleeper([&](std::chrono::milliseconds) {
    events.push_back("sleep");
    pause.clear();
  });
  const auto exists = [&](std::int64_t number, std::chrono::seconds) {
    events.push_back("probe " + std::to_string(number));
    // Set during the first probe, the pause takes effect only after the next progress text and
    // before the next probe, so the events run probe, text, sleep, probe.
    if (number == 1000000) pause.set();
    return number <= 1000000;
  };
  find_latest_number(
      std::chrono::seconds(1), [&](const std::string& t) { events.push_back(t); }, &pause, exists);
  ASSERT_GE(events.size(), 5u);
  EXPECT_EQ(events[0], "probe 1000000");
  EXPECT_EQ(events[1], "Suche oberes Ende: 1000000 existiert, teste 2000000");
  EXPECT_EQ(events[2], "sleep");
  EXPECT_EQ(events[3], "probe 2000000");
}

}  // namespace
}  // namespace vemora::audit

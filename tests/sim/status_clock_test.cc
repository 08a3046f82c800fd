// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/sim/sim_process.h"

// The simulator's status clock: observations that move on as it advances.
namespace vemora::sim::testing {
namespace {

using nlohmann::json;

// Tests a clock, counted in hours, that changes what the simulator answers about an observation. A
// data folder gives each observation its starting fields and a list of later steps; the tests move
// the clock through the admin route and ask for the records again. Moving it back must restore the
// earlier answers, and so must a reset. The other tests cover refused clock settings, which leave
// the clock where it was, and unreadable steps, which stop the simulator at startup with exit code
// 2.
const std::string PENDING = "65558         C2025 11 13.58896302 53 07.98 +22 24 49.9          19.2 RV~9KYXD29";
const std::string LATER = "65558         C2025 11 13.60310502 53 07.04 +22 24 44.9          18.7 RV~9KYXD29";

// A data folder of two moving observations: one pending, queued after six
// hours and published after two days; one WAMO knows only after six hours.
void write_moving_data(const std::filesystem::path& folder) {
  // The steps of PENDING stand with 48 hours before 6, while the expected answers follow the hours
  // and not the order in the file. json::array is spelled out because a braced list of
  // string-keyed pairs would otherwise turn into an object.
  const json data = {
      {"observations",
       json::array(
           {{{"obs80", PENDING},
             {"status", "p"},
             {"ref", ""},
             {"astrometry", false},
             {"later",
              json::array(
                  {{{"after_hours", 48}, {"status", "P"}, {"ref", "MPS  2533101"}, {"astrometry", true}, {"queue", ""}},
                   {{"after_hours", 6}, {"queue", "newobs"}}})}},
            {{"obs80", LATER}, {"held", false}, {"later", json::array({{{"after_hours", 6}, {"held", true}}})}}})}};
  std::ofstream(folder / "moving.wamo.json") << data.dump(2);
}

json record_for(const SimProcess& sim, const std::string& line) {
  const json answer = json::parse(sim.wamo({line})->body);
  // "found" holds one object per known line, keyed by the text that was sent, with an array of
  // records under it. An unknown line leaves "found" empty and gives null, which callers test with
  // is_null().
  return answer["found"].empty() ? json(nullptr) : answer["found"][0][line][0];
}

TEST(StatusClock, RecordsMoveOnAsTheAdminRouteAdvancesTheClock) {
  TempDir data;
  write_moving_data(data.path());
  SimProcess sim({"--data", data.path().string()});
  // The data file gives no obsid, so this one comes from the simulator. It is read once at hour 0
  // and used in every step, so it has to stay the same while the clock moves.
  const std::string obsid = record_for(sim, PENDING)["obsid"];
  struct Step {
    json settings;  // for POST /admin/clock; null: POST /admin/reset
    double hours;
    json status, ref, obs80;
    std::string sentence_end;
    bool later_held;
  };
  // The steps share one simulator, so their order matters. "advance_hours" adds: 0, then 5.5, then
  // 0.5 more makes 6, which must already trigger the step set for 6 hours. "hours" sets the clock
  // outright, so 48 followed by 1 goes back and the record is pending again. The empty "ref" in
  // the data is expected as null, and "obs80" is filled only once published.
  const std::vector<Step> steps = {
      {{{"advance_hours", 0}}, 0, "p", nullptr, nullptr, "publication is pending.", false},
      {{{"advance_hours", 5.5}}, 5.5, "p", nullptr, nullptr, "publication is pending.", false},
      {{{"advance_hours", 0.5}}, 6, "p", nullptr, nullptr, "processing queue.", true},
      {{{"hours", 48}}, 48, "P", "MPS  2533101", PENDING, "published in MPS  2533101.", true},
      {{{"hours", 1}}, 1, "p", nullptr, nullptr, "publication is pending.", false},
      {nullptr, 0, "p", nullptr, nullptr, "publication is pending.", false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.settings.dump());
    auto res = step.settings.is_null() ? sim.admin_post("/admin/reset", json::object())
                                       : sim.admin_post("/admin/clock", step.settings);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    // JSON numbers compare by value, so 6 and 6.0 count as equal here.
    EXPECT_EQ(sim.admin_get("/admin/clock"), json({{"hours", step.hours}}));
    const json record = record_for(sim, PENDING);
    EXPECT_EQ(record["status"], step.status);
    EXPECT_EQ(record["ref"], step.ref);
    EXPECT_EQ(record["obs80"], step.obs80);
    const std::string sentence = record["status_decoded"];
    EXPECT_TRUE(sentence.ends_with(step.sentence_end)) << sentence;
    // LATER starts with "held" false and must be unknown until hour 6, then unknown again when the
    // clock goes back to 1.
    EXPECT_EQ(record_for(sim, LATER).is_null(), !step.later_held);
    // Asked by its obsID it stands the same.
    EXPECT_EQ(json::parse(sim.wamo({obsid})->body)["found"][0][obsid][0]["status_decoded"], sentence);
  }
}

TEST(StatusClock, RefusesSettingsItCannotRead) {
  SimProcess sim({});
  struct Bad {
    json settings;
    std::string answer;
  };
  // Giving neither key and giving both get the same answer; a negative number and a text share the
  // other one.
  const std::vector<Bad> bad = {
      {json::object(), "Bad Request: give either \"advance_hours\" or \"hours\"\n"},
      {{{"hours", 1}, {"advance_hours", 1}}, "Bad Request: give either \"advance_hours\" or \"hours\"\n"},
      {{{"hours", -1}}, "Bad Request: hours must be a number from 0 to 1000000\n"},
      {{{"advance_hours", "soon"}}, "Bad Request: hours must be a number from 0 to 1000000\n"},
  };
  for (const Bad& b : bad) {
    auto refused = sim.admin_post("/admin/clock", b.settings);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_EQ(refused->body, b.answer);
  }
  // Still 0 after four refusals, so a refused setting has not moved the clock.
  EXPECT_EQ(sim.admin_get("/admin/clock"), json({{"hours", 0.0}}));
}

TEST(StatusClock, StepsThatCannotBeReadStopTheSimulatorNamingTheFile) {
  struct Case {
    json later;
    std::string error;
  };
  const std::vector<Case> cases = {
      {json::object(), "\"later\" must be an array of steps"},
      {json::array({{{"status", "P"}}}), "every step of \"later\" needs \"after_hours\", a number of hours from 0"},
      {json::array({{{"after_hours", -1}}}), "every step of \"later\" needs \"after_hours\", a number of hours from 0"},
      {json::array({{{"after_hours", 1}, {"obsid", "x"}}}), "a step of \"later\" cannot change \"obsid\""},
      {json::array({{{"after_hours", 1}, {"ref", 7}}}), "field \"ref\" must be a string"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so the simulator reads one bad file and the error can only name
    // that one.
    TempDir temp;
    const auto file = temp.path() / "x.wamo.json";
    // "obs80" is valid here, which leaves "later" as the one thing to complain about.
    std::ofstream(file) << json({{"observations", json::array({{{"obs80", PENDING}, {"later", c.later}}})}}).dump();
    auto result = run_sim_to_exit({"--data", temp.path().string()}, temp.path() / "log");
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.output.substr(0, result.output.find('\n')), "vemora_sim: " + file.string() + ": " + c.error);
  }
}

}  // namespace
}  // namespace vemora::sim::testing

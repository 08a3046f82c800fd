// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>

#include "engine/formats/obs80.h"
#include "tests/sim/sim_process.h"

namespace vemora::sim::testing {
namespace {

using nlohmann::json;
using std::chrono::hours;

// "YYYY-MM-DDTHH:MM:SS.mmm_cccccccc" to an instant; nothing when the shape is wrong.
std::optional<UtcTime> submission_time(const std::string& id) {
  // In "2024-08-07T22:40:04.935_00004C92" the marks tested sit at 4, 10, 19 and 23, and 8
  // characters follow the underscore, which makes 32.
  if (id.size() != 32 || id[4] != '-' || id[10] != 'T' || id[19] != '.' || id[23] != '_') return std::nullopt;
  auto number = [&](std::size_t at, std::size_t n) { return std::stoi(id.substr(at, n)); };
  using namespace std::chrono;
  // The first slash joins a year and a number into a year and month, the second adds the day.
  // sys_days turns that calendar date into a count of days that the times of day can be added to.
  sys_days day = year(number(0, 4)) / number(5, 2) / number(8, 2);
  return UtcTime(day) + hours(number(11, 2)) + minutes(number(14, 2)) + seconds(number(17, 2)) +
         milliseconds(number(20, 3));
}

bool alnum(const std::string& text) {
  for (char c : text) {
    // isalnum is undefined for negative values, and a plain char may be negative, hence the cast.
    // Empty text passes, so the caller checks the length on its own.
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

class DerivedSubmissionsTest : public ::testing::Test {
 protected:
  // One process and one answer serve the whole suite. The tests read lines_ and answer_ by the
  // same index, so neither may be changed by a test.
  static void SetUpTestSuite() {
    sim_ = std::make_unique<SimProcess>(std::vector<std::string>{"--data", sim_data("wamo_data")});
    lines_ = read_lines(sim_data("wamo_data/NEOs.jl_2024PT5.txt"));
    auto res = sim_->wamo(lines_);
    ASSERT_TRUE(res);
    answer_ = json::parse(res->body);
  }
  static void TearDownTestSuite() { sim_.reset(); }

  static std::unique_ptr<SimProcess> sim_;
  static std::vector<std::string> lines_;
  static json answer_;
};

std::unique_ptr<SimProcess> DerivedSubmissionsTest::sim_;
std::vector<std::string> DerivedSubmissionsTest::lines_;
json DerivedSubmissionsTest::answer_;

TEST_F(DerivedSubmissionsTest, EveryLineOfTheRealFileIsAFoundPublishedObservation) {
  ASSERT_EQ(lines_.size(), 410u);
  ASSERT_EQ(answer_["found"].size(), lines_.size());
  EXPECT_EQ(answer_["not_found"], json::array());
  EXPECT_EQ(answer_["malformed"], json::array());
  std::set<std::string> obsids;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    SCOPED_TRACE(lines_[i]);
    // An entry of found is an object whose key is the line as sent, and entries keep the order of
    // the request. Index i therefore has to pick the same line on both sides.
    const json& items = answer_["found"][i][lines_[i]];
    ASSERT_EQ(items.size(), 1u);
    const json& item = items[0];
    const std::string obsid = item["obsid"];
    EXPECT_EQ(obsid.size(), 25u);
    EXPECT_TRUE(alnum(obsid));
    obsids.insert(obsid);
    EXPECT_EQ(item["obs80"], lines_[i]);
    EXPECT_EQ(item["iau_desig"], "2024 PT5");
    EXPECT_EQ(item["input_type"], "obs80");
    EXPECT_EQ(item["status"], "P");
    EXPECT_EQ(item["submission_block_id"], item["submission_id"].get<std::string>() + "_01");
    const std::string ref = item["ref"];
    // "MPS   460600" shows the width: 3 letters, 3 blanks and 6 digits make 12.
    EXPECT_EQ(ref.size(), 12u);
    EXPECT_EQ(ref.substr(0, 3), "MPS");
    EXPECT_EQ(item["status_decoded"],
              lines_[i] + " (" + obsid + ") has been identified as (2024 PT5) and published in " + ref + ".");
  }
  // The set drops repeats, so equal sizes prove that no two lines share an obsid.
  EXPECT_EQ(obsids.size(), lines_.size());
}

TEST_F(DerivedSubmissionsTest, SubmissionsFollowTheObservationsPlausibly) {
  struct Row {
    std::string line;
    UtcTime observed;
    UtcTime submitted;
    std::string submission_id;
    std::string station;
  };
  std::vector<Row> rows;
  const Row* discovery = nullptr;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto parsed = ParsedObs80::from_line(lines_[i]);
    ASSERT_TRUE(parsed.observation_datetime);
    const std::string id = answer_["found"][i][lines_[i]][0]["submission_id"];
    auto submitted = submission_time(id);
    ASSERT_TRUE(submitted) << id;
    rows.push_back(Row{lines_[i], *parsed.observation_datetime, *submitted, id, parsed.station});
  }
  // The pointer is taken in a second pass because push_back may move the rows while the vector
  // grows, which would leave an earlier pointer dangling.
  for (const auto& row : rows) {
    if (row.line[12] == '*') discovery = &row;
  }
  ASSERT_NE(discovery, nullptr);
  // Later rows are judged against this one, so the discovery's own delay is bounded first.
  EXPECT_LT(discovery->submitted - discovery->observed, hours(3));

  std::map<std::string, std::string> submission_of_tracklet;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_GT(row.submitted, row.observed);
    if (row.observed < discovery->observed) {
      // Precoveries are found after the discovery, so they reach the MPC later.
      EXPECT_GE(row.submitted - discovery->submitted, hours(24));
      EXPECT_LT(row.submitted - discovery->submitted, hours(24 * 10));
    } else {
      // Observations from the discovery onward get 72 hours plus one day of slack, 96 hours
      // together.
      EXPECT_LE(row.submitted - row.observed, hours(72) + std::chrono::hours(24));
    }
    // One station's lines of one date travel in one submission.
    const std::string tracklet = row.station + row.line.substr(15, 10);
    // emplace keeps the first submission id stored under a station and date. For a later line of
    // the same key it inserts nothing and hands back the stored entry, which must carry the same
    // id.
    auto [it, inserted] = submission_of_tracklet.emplace(tracklet, row.submission_id);
    if (!inserted) {
      EXPECT_EQ(it->second, row.submission_id);
    }
  }
}

TEST_F(DerivedSubmissionsTest, DerivedDataIsStableAcrossStarts) {
  // The exact values below belong to the line at index 5. The check for the star in column 13
  // stops the test early if the data file has been reordered.
  const std::string discovery = lines_.at(5);
  ASSERT_EQ(discovery[12], '*');
  const json& item = answer_["found"][5][discovery][0];
  EXPECT_EQ(item["submission_id"], "2024-08-07T22:40:04.935_00004C92");
  // The obsid carries the last eight characters of the submission id, 00004C92, in its middle, so
  // the two values change together.
  EXPECT_EQ(item["obsid"], "nIvBkc0100004C92010000001");
  EXPECT_EQ(item["ref"], "MPS   460600");

  // A second process shares no memory with the first. Equal answers to the same lines therefore
  // mean that ids and references do not depend on the start time or on chance.
  SimProcess again({"--data", sim_data("wamo_data")});
  auto res = again.wamo(lines_);
  ASSERT_TRUE(res);
  EXPECT_EQ(json::parse(res->body), answer_);
}

TEST_F(DerivedSubmissionsTest, NumberedObjectIsIdentifiedByItsPlainNumber) {
  const auto lines = read_lines(sim_data("wamo_data/neoexchange_test_mpcobs_13553.dat"));
  auto res = sim_->wamo(lines);
  ASSERT_TRUE(res);
  json answer = json::parse(res->body);
  ASSERT_EQ(answer["found"].size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The designation is expected as bare digits, without the brackets that a numbered object
    // often carries in print.
    EXPECT_EQ(answer["found"][i][lines[i]][0]["iau_desig"], "13553") << lines[i];
  }
}

}  // namespace
}  // namespace vemora::sim::testing

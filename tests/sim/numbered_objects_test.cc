#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "sources/mpc_discovery.h"
#include "sources/mpc_page_text.h"
#include "sources/mpc_station.h"
#include "sources/sbx.h"
#include "tests/cli/cli_process.h"
#include "tests/sim/sim_process.h"

namespace vemora::sim::testing {
namespace {

const std::string NUMBERED = sim_data("numbered");

const ObservatoryCodes& names() {
  static const ObservatoryCodes codes = {
      {"691", "Steward Observatory, Kitt Peak-Spacewatch"},
      {"703", "University of Arizona Catalina Sky Survey"},
      {"704", "Lincoln Laboratory ETS, New Mexico"},
      {"E12", "Siding Spring Survey"},
      {"F51", "Pan-STARRS 1, Haleakala"},
      {"G96", "University of Arizona Mt. Lemmon Survey"},
      {"I41", "Palomar Mountain--ZTF"},
      {"M22", "ATLAS South Africa, Sutherland"},
      {"W68", "ATLAS Chile, Rio Hurtado"},
  };
  return codes;
}

std::string page_path(const std::string& id) { return "/db_search/show_object?utf8=%E2%9C%93&object_id=" + id; }

// The station of the line marked "*" in an obs80 download.
std::string starred_station(const std::string& download) {
  std::string station;
  std::size_t start = 0;
  while (start < download.size()) {
    std::size_t end = download.find('\n', start);
    if (end == std::string::npos) end = download.size();
    std::string line = download.substr(start, end - start);
    if (line.size() == 80 && line[12] == '*' && station.empty()) station = line.substr(77, 3);
    start = end + 1;
  }
  return station;
}

class NumberedObjects : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sim_ = new SimProcess({"--data", NUMBERED}); }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  static std::string get(const std::string& path, int expected_status = 200) {
    auto res = sim_->client().Get(path.c_str());
    if (!res) return "no answer";
    EXPECT_EQ(res->status, expected_status) << path;
    return res->body;
  }
  static inline SimProcess* sim_ = nullptr;
};

struct PageCase {
  std::string id;
  std::string designation;
  std::string date;
  std::string site;
  std::string discoverer;
  std::string by;
  std::string code;
  std::string basis_value;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.id; }

class NumberedPages : public NumberedObjects, public ::testing::WithParamInterface<PageCase> {};

TEST_P(NumberedPages, DiscoveryIsReadAndPointsAtTheStarredStation) {
  const PageCase& c = GetParam();
  const std::string page = get(page_path(c.id));
  MpcDiscovery mpc = parse_mpc_discovery(page);
  EXPECT_EQ(mpc.designation, c.designation);
  EXPECT_EQ(mpc.date, c.date);
  EXPECT_EQ(mpc.site, c.site);
  EXPECT_EQ(mpc.discoverer, c.discoverer);
  EXPECT_EQ(mpc.by, c.by);
  StationInference station = infer_mpc_discovery_station(mpc, page, {}, names());
  EXPECT_EQ(station.code, c.code);
  EXPECT_EQ(station.basis_label, "Discovery day/by");
  EXPECT_EQ(station.basis_value, c.basis_value);

  // What the backward audit's existence test looks for.
  const std::string text = lower_ascii_text(strip_tags(page));
  EXPECT_EQ(text.find("unknown object"), std::string::npos);
  EXPECT_NE(text.find("observations"), std::string::npos);
  EXPECT_NE(text.find("orbit"), std::string::npos);

  const std::size_t link = page.find("/tmp2/");
  ASSERT_NE(link, std::string::npos);
  const std::string download = get(page.substr(link, page.find('"', link) - link));
  EXPECT_EQ(starred_station(download), c.code.substr(c.code.size() - 3));
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, NumberedPages,
    ::testing::Values(
        PageCase{"1234567", "2008 GT85", "2008-04-09", "Palomar Mountain", "Zwicky Transient Facility",
                 "Zwicky Transient Facility", "I41",
                 "day 2008-04-09 | by Zwicky Transient Facility | MPC observation row matched discovery day "
                 "(2008-04-09)/site: 2008 04 09.32878 | 13 32 39.57 | -01 04 43.8 | 18.1 V | I41 \xE2\x80\x93 "
                 "Palomar Mountain--ZTF | MPS 222040"},
        PageCase{"(1000000)", "2002 QM69", "2002-08-24", "Lincoln Laboratory ETS, New Mexico", "LINEAR", "LINEAR", "704",
                 "day 2002-08-24 | by LINEAR | MPC observation row matched discovery day (2002-08-24)/site: 2002 08 "
                 "24.30044 | 22 09 09.85 | -09 15 38.2 | 20.3 V | 704 \xE2\x80\x93 Lincoln Laboratory ETS, New Mexico | "
                 "MPS 139840"},
        PageCase{"4", "2000 DA", "2000-02-20", "Haleakala", "Pan-STARRS 1", "Pan-STARRS 1", "F51",
                 "day 2000-02-20 | by Pan-STARRS 1 | MPC observation row matched discovery day (2000-02-20)/by: 2000 02 "
                 "20.44932 | 10 03 31.38 | +10 50 48.8 | 19.1 V | F51 \xE2\x80\x93 Pan-STARRS 1, Haleakala | MPS 103200"},
        // The point in "Mt. Lemmon" keeps the sentence from filling `by`; the table's discoverer stands in.
        PageCase{"12", "2000 MA", "2000-06-23", "Mt. Lemmon", "Mt. Lemmon Survey", "", "G96",
                 "day 2000-06-23 | by Mt. Lemmon Survey | MPC observation row matched discovery day (2000-06-23)/by: "
                 "2000 06 23.31677 | 17 23 52.99 | -30 11 35.3 | 18.5 V | G96 \xE2\x80\x93 University of Arizona Mt. "
                 "Lemmon Survey | MPS 108160"},
        PageCase{"2000 JA", "2000 JA", "2000-05-04", "Sutherland", "ATLAS-South Africa", "ATLAS-South Africa", "M22",
                 "day 2000-05-04 | by ATLAS-South Africa | MPC observation row matched discovery day (2000-05-04)/by: "
                 "2000 05 04.81806 | 15 12 32.03 | -10 37 53.2 | 17.0 V | M22 \xE2\x80\x93 ATLAS South Africa, Sutherland "
                 "| MPS 106160"}));

}  // namespace
}  // namespace vemora::sim::testing

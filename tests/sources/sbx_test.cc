// SPDX-License-Identifier: BSD-3-Clause
#include "sources/sbx.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "base/service_urls.h"
#include "net/http.h"

namespace vemora {
namespace {

using nlohmann::json;

// Stands in for the network. A copy of the request is kept before the call throws or returns, so a
// test can look at what was asked even when the call failed. The same response comes back on each
// call until a test changes it.
class RecordingTransport : public net::HttpTransport {
 public:
  net::HttpResponse send(const net::HttpRequest& request) override {
    requests.push_back(request);
    if (fail) throw net::HttpError(net::HttpError::Kind::kConnect, "connection refused");
    return response;
  }
  bool fail = false;
  std::vector<net::HttpRequest> requests;
  net::HttpResponse response;
};

// Gives each test its own recording transport and a fixed service address. Member order matters:
// transport_ is built from fake_, so fake_ must be declared first.
class Sbx : public ::testing::Test {
 protected:
  Sbx() : fake_(std::make_shared<RecordingTransport>()), transport_(fake_) {
    // The old value is copied into a string because setenv may invalidate the pointer that getenv
    // returned.
    if (const char* old = std::getenv("VEMORA_SBX_URL")) previous_ = old;
    ::setenv("VEMORA_SBX_URL", "http://127.0.0.1:9/sbx/", 1);
    fake_->response.status = 200;
    fake_->response.headers = {{"Content-Type", "application/json"}};
  }
  ~Sbx() override {
    // The optional keeps "was unset" apart from "was empty", so a variable that did not exist
    // before the test is removed again and later tests see the environment they would have had.
    if (previous_) {
      ::setenv("VEMORA_SBX_URL", previous_->c_str(), 1);
    } else {
      ::unsetenv("VEMORA_SBX_URL");
    }
  }
  // Replaces the body only; status 200 and the JSON content type stay as the constructor set them.
  void answer(const json& body) { fake_->response.body = body.dump(); }

  std::shared_ptr<RecordingTransport> fake_;
  net::ScopedTransportOverride transport_;
  std::optional<std::string> previous_;
};

TEST_F(Sbx, RequestIsOnePostWithTheComponentBody) {
  answer(json::object());
  // The identifier carries outer spaces and a tab. It must reach the body as "2019 YA", with the
  // ends trimmed and the inner run turned into one space.
  SbxResult result = fetch_sbx_discovery("  2019\tYA  ", std::chrono::seconds(7));
  ASSERT_EQ(fake_->requests.size(), 1u);
  const net::HttpRequest& r = fake_->requests[0];
  EXPECT_EQ(r.method, "POST");
  // The configured address ends in a slash, and the joined URL must not get a second one.
  EXPECT_EQ(r.url, "http://127.0.0.1:9/sbx/_dash-update-component");
  EXPECT_EQ(r.timeout, std::chrono::milliseconds(7000));
  // 16 << 20 is 16,777,216 bytes, or 16 MiB.
  EXPECT_EQ(r.max_response_bytes, std::size_t{16} << 20);
  EXPECT_EQ(r.headers, (net::HeaderList{
                           {"User-Agent",
                            "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                            "Chrome/126.0 Safari/537.36"},
                           {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
                           {"Accept-Language", "de-DE,de;q=0.9,en-US;q=0.8,en;q=0.7"},
                           {"Content-Type", "application/json"},
                       }));
  // Compared as text, so key order and the lack of spaces count too. A default nlohmann::json
  // object would sort its keys and put "changedPropIds" first, which would not match.
  EXPECT_EQ(r.body,
            R"({"output":"object-detail-content.children",)"
            R"("outputs":{"id":"object-detail-content","property":"children"},)"
            R"("inputs":[{"id":"object-detail-designation","property":"data","value":"2019 YA"}],)"
            R"("state":[],"changedPropIds":["object-detail-designation.data"]})");
  // An answer without rows or usable text is not a failure: the credit holds a fixed notice and
  // the error stays empty.
  EXPECT_EQ(result.credit, "SBX: keine automatisch lesbare Discovery-Zeile gefunden");
  EXPECT_EQ(result.error, "");
}

TEST_F(Sbx, EmptyIdentifierAsksNothing) {
  SbxResult result = fetch_sbx_discovery(" \t ");
  EXPECT_TRUE(fake_->requests.empty());
  EXPECT_EQ(result.credit, "");
  EXPECT_EQ(result.error, "");
}

TEST_F(Sbx, SummaryRowPicksEarliestDiscoveryRowOfItsOpposition) {
  // The summary row is the one with "*" under "Disc."; it names opposition 2. The 703 row is the
  // earliest of all but belongs to opposition 1, so it is passed over. Of the two rows left, G96
  // at 02:00 beats F51 at 03:00, although F51 comes first in the array. The key is spelled both
  // "opposition" and "Opposition", and both must match.
  json rows = json::array({
      {{"Disc.", "*"}, {"opposition", 2}, {"Start", "2019-12-01"}, {"End", "2020-02-01"}},
      {{"_discovery", true}, {"Opposition", 1}, {"Station", "703"}, {"Obs Time", "2019-01-01 01:00"}},
      {{"_discovery", true}, {"Opposition", 2}, {"Station", "F51"}, {"stn_name", "Pan-STARRS 1"},
       {"Obs Time", "2019-12-25 03:00"}, {"Tracklet Sub", "P10abc"}},
      {{"_discovery", true}, {"Opposition", 2}, {"Station", "G96"}, {"Obs Time", "2019-12-25 02:00"}},
  });
  // The rows sit several levels deep here and directly under the root further down; both shapes
  // must be found.
  json answer = {{"response", {{"content", {{"props", {{"children", json::array({{{"rowData", rows}}})}}}}}}}};
  EXPECT_EQ(sbx_discovery_credit_from_rows(answer, "2019 YA"),
            "SBX preliminary discovery credit (*), 2019 YA, G96, observation 2019-12-25 02:00, opposition 2, "
            "period 2019-12-01 to 2020-02-01");

  // Without discovery rows of that opposition, any row with a station counts.
  rows[2].erase("_discovery");
  rows[3].erase("_discovery");
  // With its station gone, G96 no longer qualifies despite its earlier time, so F51 is chosen and
  // brings its station name and tracklet into the text.
  rows[3].erase("Station");
  // The json value holds a copy of rows, so the answer must be rebuilt after each edit.
  answer = {{"rowData", rows}};
  EXPECT_EQ(sbx_discovery_credit_from_rows(answer, "2019 YA"),
            "SBX preliminary discovery credit (*), 2019 YA, F51 - Pan-STARRS 1, observation 2019-12-25 03:00, "
            "tracklet P10abc, opposition 2, period 2019-12-01 to 2020-02-01");

  rows[0]["Start"] = "";
  // Null prints like the empty string, as nothing: the text keeps both spaces in "period  to" and
  // has none at its end.
  rows[0]["End"] = nullptr;
  // Opposition 2 now has only the G96 row without a station, so the credit falls back to the
  // summary row alone and reads "for 2019 YA".
  rows[2]["Opposition"] = 3;
  answer = {{"rowData", rows}};
  EXPECT_EQ(sbx_discovery_credit_from_rows(answer, "2019 YA"),
            "SBX preliminary discovery credit (*) for 2019 YA, opposition 2, period  to");
}

TEST_F(Sbx, DiscoveryRowsWithoutSummary) {
  // With no summary row the earliest flagged row wins, 703 on 12-25 before G96 on 12-26. The row
  // from 2000 would beat both, but its flag is the string "true" and not a boolean.
  json answer = {{"a", {{"rowData", json::array({
                                      {{"_discovery", true}, {"Station", "G96"}, {"Obs Time", "2019-12-26"}},
                                      {{"_discovery", true}, {"Station", "703"}, {"stn_name", "Catalina"},
                                       {"Obs Time", "2019-12-25"}},
                                      {{"_discovery", "true"}, {"Station", "999"}, {"Obs Time", "2000-01-01"}},
                                  })}}}};
  EXPECT_EQ(sbx_discovery_credit_from_rows(answer, "433"),
            "SBX discovery row, 433, 703 - Catalina, observation 2019-12-25");
  // Elements that are not objects are skipped without an exception.
  EXPECT_EQ(sbx_discovery_credit_from_rows(json::array({1, "x", nullptr}), "433"), "");
}

struct TextCase {
  json answer;
  std::string credit;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase. Failures then name the expected credit.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.credit; }

// Sbx already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SbxTextFallback : public Sbx, public ::testing::WithParamInterface<TextCase> {};

TEST_P(SbxTextFallback, WhenNoRowsGiveCredit) {
  answer(GetParam().answer);
  SbxResult result = fetch_sbx_discovery("2019 YA");
  EXPECT_EQ(result.credit, GetParam().credit);
  EXPECT_EQ(result.error, "");
}

// The first case drops the tags, turns &nbsp; and the double space into single spaces and cuts
// "..." to one dot. The second matches in any letter case, keeps the original spelling and gains a
// dot. The third already ends in a dot and gets no other. "Discoverer list" must not pass for a
// discovery line.
INSTANTIATE_TEST_SUITE_P(
    Texts, SbxTextFallback,
    ::testing::Values(
        TextCase{{{"x", json::array({"intro", "<p>Discovered&nbsp;by  <b>Mt. Lemmon Survey</b>...</p>"})}},
                 "Discovered by Mt. Lemmon Survey."},
        TextCase{{{"x", "  discovered BY X  "}}, "discovered BY X."},
        TextCase{{{"x", "No observations found for 2019 YA."}, {"y", 5}}, "No observations found for 2019 YA."},
        TextCase{json::array({"Discoverer list", 1.5}), "SBX: keine automatisch lesbare Discovery-Zeile gefunden"}));

TEST_F(Sbx, FailuresComeBackAsErrorTexts) {
  fake_->response.status = 502;
  EXPECT_EQ(fetch_sbx_discovery("433").error, "SBX answered HTTP 502 for http://127.0.0.1:9/sbx/_dash-update-component");
  fake_->response.status = 200;
  fake_->response.body = "<html>not json";
  EXPECT_EQ(fetch_sbx_discovery("433").error, "SBX answer is not valid JSON");
  // The brackets balance, so this is well-formed JSON nested 200,000 levels deep. It must come
  // back as an error text, since recursion that deep could exhaust the stack.
  fake_->response.body = std::string(200000, '[') + std::string(200000, ']');
  EXPECT_EQ(fetch_sbx_discovery("433").error, "SBX answer is not valid JSON");
  // The message of the transport's exception becomes the error text unchanged.
  fake_->fail = true;
  SbxResult refused = fetch_sbx_discovery("433");
  EXPECT_EQ(refused.credit, "");
  EXPECT_EQ(refused.error, "connection refused");
}

TEST_F(Sbx, UnsetAddressFailsClearlyWithoutARequest) {
  ::unsetenv("VEMORA_SBX_URL");
  SbxResult result = fetch_sbx_discovery("433");
  EXPECT_TRUE(fake_->requests.empty());
  EXPECT_EQ(result.error, "The address of this service is not configured: set VEMORA_SBX_URL.");
  // Building the page address throws where the fetch above returns the same condition as a text,
  // so callers of this function must catch it.
  EXPECT_THROW(sbx_object_url("433"), ServiceNotConfigured);
}

TEST_F(Sbx, ObjectPageAddress) {
  // The slash inside the name is escaped as well; left as it is, it would start a new path
  // segment.
  EXPECT_EQ(sbx_object_url("2019 YA/(1)"), "http://127.0.0.1:9/sbx/object/2019%20YA%2F%281%29");
}

TEST(SbxObject, FirstPlausibleNameWins) {
  MpcDiscovery mpc;
  WamoWinner winner;
  // Empty MPC and WAMO data leave only the page's name, which loses its brackets.
  EXPECT_EQ(sbx_object_from_page_or_wamo("(433)", mpc, winner), "433");
  winner.identified_as = " 2019   YA ";
  EXPECT_EQ(sbx_object_from_page_or_wamo("433", mpc, winner), "2019 YA");
  mpc.designation = "(12345)";
  // The MPC designation goes before the WAMO name, which in turn goes before the name from the
  // page.
  EXPECT_EQ(sbx_object_from_page_or_wamo("433", mpc, winner), "12345");
  // Neither text passes as an object name here, so the choice falls through to the page.
  mpc.designation = "IAU Minor Planet Center";
  winner.identified_as = "Eros";
  EXPECT_EQ(sbx_object_from_page_or_wamo("433", mpc, winner), "433");
  // The page's name is the last resort and is accepted even as a plain word, although "Eros" was
  // refused as a WAMO name.
  EXPECT_EQ(sbx_object_from_page_or_wamo("Ceres", mpc, winner), "Ceres");
}

}  // namespace
}  // namespace vemora

// SPDX-License-Identifier: BSD-3-Clause
#include "engine/wamo/wamo_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <fstream>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "base/program_root.h"
#include "engine/formats/obs80.h"
#include "engine/cache/response_cache.h"
#include "tests/base/temp_dir.h"

namespace vemora {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using ::testing::StartsWith;

// The host is never contacted while the scripted transport is in place. The address is also part
// of what a cache entry is looked up by, so queries and direct cache calls must use the same one.
const std::string URL = "https://wamo.test/api/wamo";

// getline removes the line feed only. The client accepts lines of exactly 80 characters, so the
// data file must not carry blanks or carriage returns at the line ends.
std::vector<std::string> real_lines() {
  std::ifstream in(std::string(VEMORA_TEST_DATA_DIR) + "/wamo_client/2014AA.obs80");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

json found_item() {
  std::ifstream in(std::string(VEMORA_TEST_DATA_DIR) + "/wamo_client/found_obs80_item.json");
  return json::parse(in);
}

// Answers from a script and keeps every request, which proves when nothing
// went to the network.
class RecordingTransport : public net::HttpTransport {
 public:
  using Step = std::variant<net::HttpResponse, net::HttpError>;
  // Steps are queued and used up in order, one for each request, so a test queues an answer before
  // the call that needs it.
  void answer(long status, std::string body) {
    net::HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    script_.push_back(response);
  }
  // The target is only reported in the response. Nothing here follows it, so the client under test
  // decides what a redirect means.
  void redirect(long status, std::string location) {
    net::HttpResponse response;
    response.status = status;
    response.redirect_url = std::move(location);
    script_.push_back(response);
  }
  void fail(net::HttpError::Kind kind, std::string message, bool unreachable = false) {
    script_.push_back(net::HttpError(kind, message, unreachable));
  }

  net::HttpResponse send(const net::HttpRequest& request) override {
    // The request is recorded before the script is looked at, so one that ends in an error, or
    // that no step was queued for, is counted too.
    requests.push_back(request);
    if (script_.empty()) throw std::logic_error("unexpected request");
    Step step = script_.front();
    script_.pop_front();
    // A queued failure is thrown as HttpError, while a queued response is returned whatever its
    // status is: a 500 is an answer here, not an exception.
    if (auto* error = std::get_if<net::HttpError>(&step)) throw *error;
    return std::get<net::HttpResponse>(step);
  }

  std::vector<net::HttpRequest> requests;

 private:
  std::deque<Step> script_;
};

// Gives each test its own temporary program root, an empty cache file inside it and a scripted
// transport, so no test sees entries or requests of another.
class WamoClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Values set in the calling shell could otherwise change whether and where the cache is used.
    for (const char* name : {ENV_CACHE_DB, ENV_DISABLE_CACHE, ENV_ENABLE_CACHE}) ::unsetenv(name);
    reset_wamo_cache_settings();
    dir_ = temp_.emplace("vemora_wamo_").path();
    root_ = std::make_unique<ScopedProgramRoot>(dir_);
    configure_wamo_cache((dir_ / "cache" / "wamo_cache.sqlite").string());
    // The pointer is shared with the override, so the test can go on queuing answers and reading
    // the recorded requests while the client uses the same object.
    fake_ = std::make_shared<RecordingTransport>();
    override_ = std::make_unique<net::ScopedTransportOverride>(fake_);
    lines_ = real_lines();
    // The tests index the lines up to 6. A failed ASSERT in SetUp keeps the test body from
    // running, so none of them reads past the end.
    ASSERT_EQ(lines_.size(), 7u);
  }
  // Undone in the reverse order of SetUp. The temporary directory goes last, because the program
  // root and the cache file lie in it.
  void TearDown() override {
    override_.reset();
    reset_wamo_cache_settings();
    root_.reset();
    temp_.reset();
  }

  // Hands back the message for comparison. Without an exception it records a failure and returns
  // an empty string; an exception of an unrelated type passes through and fails the test.
  std::string expect_api_error(const std::function<void()>& call) {
    try {
      call();
    } catch (const WamoApiError& e) {
      return e.what();
    }
    ADD_FAILURE() << "no WamoApiError";
    return {};
  }

  std::optional<testing_support::TempDir> temp_;
  fs::path dir_;
  std::unique_ptr<ScopedProgramRoot> root_;
  std::shared_ptr<RecordingTransport> fake_;
  std::unique_ptr<net::ScopedTransportOverride> override_;
  std::vector<std::string> lines_;
};

TEST(WamoRequestBody, ArrayWithCommaBlankSeparatorsAndRawUtf8) {
  EXPECT_EQ(_encode_wamo_request_body({}), "[]");
  EXPECT_EQ(_encode_wamo_request_body({"a"}), R"(["a"])");
  // The two bytes of the accented letter pass unchanged, while the quote, the backslash and the
  // tab are escaped.
  EXPECT_EQ(_encode_wamo_request_body({"a b", "d\xC3\xBC \"q\" \\ \t"}), "[\"a b\", \"d\xC3\xBC \\\"q\\\" \\\\ \\t\"]");
  // Control characters without a short escape are written as a four-digit code.
  EXPECT_EQ(_encode_wamo_request_body({std::string("\x01", 1)}), R"(["\u0001"])");
}

TEST(WamoUtf8Decoding, InvalidSequencesBecomeReplacementCharacters) {
  const std::string r = "\xEF\xBF\xBD";
  EXPECT_EQ(_decode_utf8_replacing("plain \xC3\xBC"), "plain \xC3\xBC");
  // The literal is split because b is a hexadecimal digit: written together, it would be read as
  // part of the escape before it.
  EXPECT_EQ(_decode_utf8_replacing("a\xFF" "b"), "a" + r + "b");
  // A three-byte sequence cut off after two good bytes counts as one error and gives one
  // replacement character.
  EXPECT_EQ(_decode_utf8_replacing("\xE2\x82"), r);
  // C0 can never start a sequence and AF can't stand alone, so each byte is replaced on its own.
  EXPECT_EQ(_decode_utf8_replacing("\xC0\xAF"), r + r);
  // These bytes would encode a surrogate. After ED the next byte may not exceed 9F, so the
  // sequence breaks at once and all three bytes are replaced singly.
  EXPECT_EQ(_decode_utf8_replacing("\xED\xA0\x80"), r + r + r);
  EXPECT_EQ(_decode_utf8_replacing("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80");
}

TEST_F(WamoClientTest, SendsTheExactRequestAndReturnsTheObject) {
  json payload = {{"found", json::array({found_item()})}, {"malformed", json::array()}, {"not_found", json::array()}};
  fake_->answer(200, payload.dump(2));
  // The first line carries a line ending, which must be gone from the body checked below. The last
  // argument is the time-out in seconds.
  json result = query_wamo_batch({lines_[0] + "\r\n", lines_[1]}, URL, 7);

  EXPECT_EQ(result, payload);
  ASSERT_EQ(fake_->requests.size(), 1u);
  const net::HttpRequest& sent = fake_->requests[0];
  EXPECT_EQ(sent.method, "GET");
  EXPECT_EQ(sent.url, URL);
  EXPECT_EQ(sent.headers, (net::HeaderList{{"User-Agent", "wamo-local/1.0 (+local usage)"},
                                           {"Accept", "application/json"},
                                           {"Content-Type", "application/json"}}));
  EXPECT_EQ(sent.body, "[\"" + lines_[0] + "\", \"" + lines_[1] + "\"]");
  EXPECT_EQ(sent.timeout, std::chrono::seconds(7));
}

TEST_F(WamoClientTest, DefaultEndpointComesFromTheServiceSetting) {
  ::setenv("VEMORA_WAMO_URL", "http://127.0.0.1:9/api/wamo/", 1);
  // The trailing slash of the setting is dropped, so the address stays the same whether or not it
  // was typed.
  EXPECT_EQ(wamo_api_url(), "http://127.0.0.1:9/api/wamo");
  fake_->answer(200, "{}");
  // Neither address nor time-out is passed, so the request shows both defaults: the configured
  // endpoint and 20 seconds.
  query_wamo(lines_[0]);
  ::unsetenv("VEMORA_WAMO_URL");
  // The variable is cleared before this check, because a failed ASSERT leaves the test at once and
  // would keep it set for later tests.
  ASSERT_EQ(fake_->requests.size(), 1u);
  EXPECT_EQ(fake_->requests[0].url, "http://127.0.0.1:9/api/wamo");
  EXPECT_EQ(fake_->requests[0].timeout, std::chrono::seconds(20));
}

TEST_F(WamoClientTest, ErrorAnswersBecomeApiErrorsAndLeaveTheCacheAlone) {
  struct Case {
    long status;
    std::string body;
    std::string message;
  };
  // Taken from the JSON library's own error for the same cut-off text, so the test doesn't depend
  // on its wording.
  std::string invalid_json_message;
  try {
    json unused = json::parse("{\"found\": [");
  } catch (const json::parse_error& e) {
    invalid_json_message = std::string("Invalid JSON: ") + e.what();
  }
  // A body of white space counts as empty and leaves the bare status; other text is trimmed at its
  // ends, and an invalid byte becomes the replacement character. The last case, 2000 open
  // brackets, is refused for its depth rather than as cut-off text.
  for (const Case& c : std::vector<Case>{{500, "", "HTTP 500"},
                                         {500, " \r\n\t", "HTTP 500"},
                                         {503, "Service Unavailable", "HTTP 503: Service Unavailable"},
                                         {404, "\n  no such page \n", "HTTP 404: no such page"},
                                         {502, "bad \xFF gateway", "HTTP 502: bad \xEF\xBF\xBD gateway"},
                                         {200, "{\"found\": [", invalid_json_message},
                                         {200, std::string(2000, '['), "Invalid JSON: nesting deeper than 512 levels"}}) {
    fake_->answer(c.status, c.body);
    // The same line is asked for in every case. Had one failure been stored, the next case would
    // be answered from the cache and miss its message.
    EXPECT_EQ(expect_api_error([&] { query_wamo(lines_[2], URL); }), c.message);
  }
  EXPECT_FALSE(load_wamo_cache_payload("single", URL, {lines_[2]}).has_value());
  EXPECT_EQ(get_wamo_cache_info()["entries"], 0);
}

TEST_F(WamoClientTest, TransportFailuresByKind) {
  fake_->fail(net::HttpError::Kind::kConnect, "Could not resolve host: wamo.test");
  EXPECT_EQ(expect_api_error([&] { query_wamo(lines_[0], URL); }), "Network error: Could not resolve host: wamo.test");

  // Unlike the connection failure above, a time-out isn't turned into a WamoApiError: the
  // transport's error reaches the caller with its text unchanged.
  fake_->fail(net::HttpError::Kind::kTimeout, "Operation too slow");
  try {
    query_wamo(lines_[0], URL);
    FAIL() << "a stalled answer must fail";
  } catch (const WamoApiError&) {
    FAIL() << "a time-out after connecting is not a client error";
  } catch (const net::HttpError& e) {
    EXPECT_EQ(std::string(e.what()), "Operation too slow");
  }
}

TEST(WamoRequestBounds, ScaleWithTheLinesUpToACeiling) {
  EXPECT_EQ(wamo_answer_limit(1), 1048576u + 65536u);
  EXPECT_EQ(wamo_answer_limit(1000), 1048576u + 1000u * 65536u);
  // The limit is 1 MiB plus 64 KiB for each line. At 4080 lines that is 1048576 + 267386880 =
  // 268435456, exactly the ceiling, so 4079 is the last count below it.
  EXPECT_EQ(wamo_answer_limit(4079), 1048576u + 4079u * 65536u);
  EXPECT_EQ(wamo_answer_limit(4080), 268435456u);
  EXPECT_EQ(wamo_answer_limit(100000), 268435456u);
  // The values fit three time-outs plus one more for every full 250 lines: 249 lines give 3 x 20 =
  // 60 seconds, 250 give 4 x 20 = 80 and 1000 give 7 x 20 = 140. A time-out of zero is counted as
  // one second, which gives 3.
  EXPECT_EQ(wamo_request_time_limit(20, 1), std::chrono::seconds(60));
  EXPECT_EQ(wamo_request_time_limit(20, 249), std::chrono::seconds(60));
  EXPECT_EQ(wamo_request_time_limit(20, 250), std::chrono::seconds(80));
  EXPECT_EQ(wamo_request_time_limit(20, 1000), std::chrono::seconds(140));
  EXPECT_EQ(wamo_request_time_limit(5, 1), std::chrono::seconds(15));
  EXPECT_EQ(wamo_request_time_limit(0, 1), std::chrono::seconds(3));
}

TEST_F(WamoClientTest, RequestCarriesItsBounds) {
  fake_->answer(200, "{}");
  query_wamo_batch({lines_[0], lines_[1]}, URL, 7);
  ASSERT_EQ(fake_->requests.size(), 1u);
  EXPECT_EQ(fake_->requests[0].max_response_bytes, 1048576u + 2u * 65536u);
  // Two lines are below the first step of 250, so the total is three times the time-out passed in:
  // 3 x 7 = 21 seconds.
  EXPECT_EQ(fake_->requests[0].total_timeout, std::chrono::seconds(21));
}

// A moved endpoint, an unreachable host and an answer past its bound fail
// the request and store nothing; the first two as endpoint errors, which the
// workflow does not retry.
TEST_F(WamoClientTest, MovedUnreachableAndOversizedAnswersStoreNothing) {
  // The script is a function because the cases queue different kinds of steps. It runs right
  // before its own query, so no step is left over for another case.
  struct Case {
    std::function<void()> script;
    std::string message;
    bool endpoint_error;
  };
  // A connection failure becomes an endpoint error only when the transport marks the host as
  // unreachable. The size in the message, 1114112, is the bound for one line: 1048576 + 65536. A
  // 304 isn't treated as a move and gives the plain status message.
  const Case cases[] = {
      {[&] { fake_->redirect(301, "http://127.0.0.1:8081/api/wamo"); },
       "WAMO endpoint moved to http://127.0.0.1:8081/api/wamo: set --api-url", true},
      {[&] { fake_->redirect(307, "http://wamo.test/api/wamo"); },
       "WAMO endpoint moved to http://wamo.test/api/wamo: set --api-url", true},
      {[&] { fake_->fail(net::HttpError::Kind::kConnect, "Could not resolve host: wamo.test", true); },
       "Network error: Could not resolve host: wamo.test", true},
      {[&] { fake_->fail(net::HttpError::Kind::kConnect, "SSL certificate problem", false); },
       "Network error: SSL certificate problem", false},
      {[&] { fake_->fail(net::HttpError::Kind::kTooLarge, "Answer larger than 1114112 bytes"); },
       "WAMO answer larger than 1114112 bytes for 1 line(s)", false},
      {[&] { fake_->answer(304, ""); }, "HTTP 304", false},
  };
  for (const Case& c : cases) {
    c.script();
    bool endpoint_error = false;
    std::string message;
    try {
      query_wamo(lines_[4], URL);
    } catch (const WamoEndpointError& e) {
      // Only this handler sets the flag, so an error caught by the one below counts as an ordinary
      // API error.
      endpoint_error = true;
      message = e.what();
    } catch (const WamoApiError& e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(endpoint_error, c.endpoint_error) << c.message;
  }
  EXPECT_EQ(get_wamo_cache_info()["entries"], 0);
}

TEST_F(WamoClientTest, RefusedConnectionOnAClosedLoopbackPort) {
  override_.reset();  // the real libcurl transport
  // The zeroed address asks for port 0, so the system picks a free port. getsockname reads its
  // number, and closing the socket leaves the port without a listener, so the connection is
  // refused.
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/api/wamo";
  // Only the start is compared, since the port differs between runs and stands in the rest of the
  // message.
  EXPECT_THAT(expect_api_error([&] { query_wamo(lines_[0], url, 2); }),
              StartsWith("Network error: Failed to connect to 127.0.0.1 port "));
}

TEST_F(WamoClientTest, NonObjectAnswersAreEmptyAndNotCachedButAnEmptyBodyIs) {
  // Valid JSON that isn't an object is answered with an empty object and not stored, so each of
  // the five bodies is fetched anew for the same line.
  for (const char* body : {"[]", "\"text\"", "3", "true", "null"}) {
    fake_->answer(200, body);
    EXPECT_EQ(query_wamo(lines_[3], URL), json::object()) << body;
  }
  EXPECT_EQ(fake_->requests.size(), 5u);
  EXPECT_FALSE(load_wamo_cache_payload("single", URL, {lines_[3]}).has_value());

  // An empty body with status 200 is stored as an empty object. The second call has no step queued
  // and the count stays at 6, so it was answered from the cache.
  fake_->answer(200, "");
  EXPECT_EQ(query_wamo(lines_[3], URL), json::object());
  EXPECT_EQ(query_wamo(lines_[3], URL), json::object());
  EXPECT_EQ(fake_->requests.size(), 6u);
  EXPECT_EQ(load_wamo_cache_payload("single", URL, {lines_[3]}), json::object());
}

TEST_F(WamoClientTest, RepeatedRequestIsAnsweredFromTheCache) {
  json payload = {{"found", json::array({found_item()})}};
  fake_->answer(200, payload.dump());
  EXPECT_EQ(query_wamo_batch({lines_[0], lines_[1]}, URL), payload);
  // Line endings don't belong to the cache key: these lines find the entry stored for the bare
  // ones.
  EXPECT_EQ(query_wamo_batch({lines_[0] + "\r\n", lines_[1] + "\n"}, URL), payload);
  EXPECT_EQ(fake_->requests.size(), 1u);
  EXPECT_EQ(load_wamo_cache_payload("batch", URL, {lines_[0], lines_[1]}), payload);

  // With the cache off, the entry stored above must be ignored. The new answer differs from it, so
  // the result shows which source was used.
  configure_wamo_cache(std::nullopt, false);
  fake_->answer(200, "{}");
  EXPECT_EQ(query_wamo_batch({lines_[0], lines_[1]}, URL), json::object());
  EXPECT_EQ(fake_->requests.size(), 2u);
}

TEST_F(WamoClientTest, OneLineIsCachedAsSingleWhicheverCallSentIt) {
  fake_->answer(200, R"({"found": [1]})");
  // A batch of one line is stored under the kind for single lines, so the later query_wamo call
  // finds it without a second request.
  query_wamo_batch({lines_[4]}, URL);
  EXPECT_EQ(load_wamo_cache_payload("single", URL, {lines_[4]}), json::parse(R"({"found": [1]})"));
  EXPECT_FALSE(load_wamo_cache_payload("batch", URL, {lines_[4]}).has_value());
  EXPECT_EQ(query_wamo(lines_[4], URL), json::parse(R"({"found": [1]})"));
  EXPECT_EQ(fake_->requests.size(), 1u);
}

TEST_F(WamoClientTest, NonUploadLinesAreRefusedBeforeCacheAndNetwork) {
  const std::string refusal =
      "Refusing to upload non-obs80 input: WAMO uploads require exact 80-character obs80-looking lines.";
  std::string wide = lines_[0] + " ";
  save_wamo_cache_payload("single", URL, {wide}, json::object());  // normalization would find this entry
  EXPECT_EQ(expect_api_error([&] { query_wamo(wide, URL); }), refusal);
  // One bad line refuses the whole batch, even though the first line is valid.
  EXPECT_EQ(expect_api_error([&] { query_wamo_batch({lines_[0], "free text"}, URL); }), refusal);
  EXPECT_TRUE(fake_->requests.empty());

  fake_->answer(200, "{}");
  // An empty list isn't refused: it is sent as an empty array. Its request is the first one
  // recorded, so the refused calls above sent nothing.
  EXPECT_EQ(query_wamo_batch({}, URL), json::object());
  EXPECT_EQ(fake_->requests.at(0).body, "[]");
}

TEST_F(WamoClientTest, CacheOnlyModeNeverGoesOnline) {
  save_wamo_cache_payload("single", URL, {lines_[5]}, json::parse(R"({"found": [2]})"));
  // The empty options leave the earlier settings in place: the path given in SetUp is still the
  // one named in the miss message below.
  configure_wamo_cache(std::nullopt, std::nullopt, true);
  EXPECT_EQ(query_wamo(lines_[5], URL), json::parse(R"({"found": [2]})"));
  try {
    // This line was never stored. The miss has its own exception type, and its message names the
    // kind, the number of lines and the cache file.
    query_wamo(lines_[6], URL);
    FAIL() << "nothing cached for this line";
  } catch (const WamoCacheOnlyMiss& e) {
    EXPECT_EQ(std::string(e.what()),
              "WAMO cache miss (single, 1 line(s)): " + (dir_ / "cache" / "wamo_cache.sqlite").string());
  }
  EXPECT_TRUE(fake_->requests.empty());
}

}  // namespace
}  // namespace vemora

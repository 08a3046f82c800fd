// SPDX-License-Identifier: BSD-3-Clause
#include "engine/stations/observatory_codes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <vector>

#include "base/time.h"
#include "engine/discovery/nights.h"
#include "engine/cache/response_cache.h"
#include "net/http.h"
#include "tests/base/temp_dir.h"

namespace vemora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using nlohmann::json;

// Checks how the observatory list is parsed, cached, fetched and finally used for station nights.
// The parsing tests hand text straight to the parser, while the cache tests go through a fixture
// that points the environment at a temporary folder, pins the clock and swaps the HTTP transport
// for a recording fake. A typical cache test prepares a cache file and a canned answer, calls the
// public getter, then compares the returned map, the recorded requests and the bytes left on disk.
// The last test needs a process of its own, because the longitude map it examines is built once
// per process.
std::string read_file(const fs::path& path) {
  // Binary mode keeps bytes as they are on disk, so the before and after comparisons of the cache
  // file are exact. A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates missing parent folders first, since the fixture starts without the cache folder. The
// stream is a temporary, so it is flushed and closed at the end of its statement and the code
// under test can read the file at once. Existing content is replaced.
void write_file(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string real_list() { return read_file(fs::path(VEMORA_TEST_DATA_DIR) / "mpc" / "ObsCodes.html"); }

// Serves one canned answer (or failure) and records every request.
class FakeTransport : public net::HttpTransport {
 public:
  net::HttpResponse send(const net::HttpRequest& request) override {
    // The lock covers what send() touches. serve() and the fail flag are set without it, so a test
    // changes them between calls, not while a request is running.
    std::lock_guard lock(mutex_);
    // Recorded before the failure is thrown, so a refused connection still counts as a request;
    // tests rely on this to tell a failed fetch from no fetch.
    requests.push_back(request);
    if (fail) throw net::HttpError(net::HttpError::Kind::kConnect, "connection refused");
    return response;
  }
  // Replaces status, body and all headers, but leaves the fail flag alone: a test that made the
  // transport fail must clear the flag itself before a served answer gets through.
  void serve(std::string body, long status = 200, std::string content_type = "text/html") {
    response.status = status;
    response.body = std::move(body);
    response.headers = {{"Content-Type", std::move(content_type)}};
  }

  std::mutex mutex_;
  std::vector<net::HttpRequest> requests;
  net::HttpResponse response;
  bool fail = false;
};

// Sets an environment variable for one scope and puts the former state back at the end. Nested use
// on the same variable works because scopes end in reverse order: the inner object restores the
// outer one's value, and the outer one restores the original.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // Copied into a string before setenv runs, since the pointer from getenv may not survive the
    // change. An empty optional means the variable was not set, which differs from being set to an
    // empty value.
    if (const char* old = std::getenv(name)) previous_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (previous_) {
      ::setenv(name_, previous_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, possibly after another scope had changed it.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Held as a pointer, not copied, so the name must outlive the object; the callers here pass
  // string literals.
  const char* name_;
  std::optional<std::string> previous_;
};

// The base carries a path segment of its own, so the URL checks also show that the list's path is
// appended to the base rather than replacing it.
constexpr const char* MPC_BASE = "http://127.0.0.1:9/mpc";
// The fraction of a second is deliberate: a cache stamped 08:15:00 thirty days earlier is 30 days
// and 0.123456 s old yet must count as fresh, and a written timestamp must end at whole seconds.
const UtcTime NOW = UtcTime{sys_days{year{2025} / 3 / 1}} + hours{8} + minutes{15} + microseconds{123456};

// ---------------------------------------------------------------- parsing

TEST(ParseObservatoryList, RealListCountsAndStationsCheckedByHand) {
  auto stations = parse_observatory_metadata(real_list());
  EXPECT_EQ(stations.size(), 2703u);
  std::size_t with_longitude = 0;
  // Adds 1 for each station with a longitude; the remaining 2703 - 2677 = 26 have none and must
  // still be in the map.
  for (const auto& [code, meta] : stations) with_longitude += meta.longitude_deg.has_value();
  EXPECT_EQ(with_longitude, 2677u);

  // Longitudes above 180 in the list are expected as negative values: 203.74409 becomes 203.74409
  // - 360 = -156.25591. An absent longitude is kept apart from zero, which is Greenwich's real
  // value.
  struct Expected {
    const char* code;
    const char* name;
    std::optional<double> longitude;
  };
  const std::vector<Expected> expected{
      {"F51", "Pan-STARRS 1, Haleakala", 203.74409 - 360.0},
      {"G96", "University of Arizona Mt. Lemmon Survey", 249.21128 - 360.0},
      {"703", "University of Arizona Catalina Sky Survey", 249.26736 - 360.0},
      {"C51", "WISE", std::nullopt},
      {"250", "Hubble Space Telescope", std::nullopt},
      {"247", "Roving Observer", std::nullopt},
      {"000", "Greenwich", 0.0},
      {"W84", "Cerro Tololo-DECam", 289.19358 - 360.0},
      {"709", "W & B Observatory, Cloudcroft", 254.22882 - 360.0},
      {"H32", "Texas A&M Physics Observatory, College Station", 263.6334 - 360.0},
      // "26ROADS": the sine column overruns by one character, which the fixed
      // name column then cuts off.
      {"K98", "6ROADS Observatory 1, Wojnowko", 17.07217},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.code);
    auto it = stations.find(e.code);
    // Fatal on purpose: the lines below dereference the iterator. The has_value comparison is
    // fatal for the same reason, as the optional is dereferenced after it.
    ASSERT_NE(it, stations.end());
    EXPECT_EQ(it->second.name, e.name);
    ASSERT_EQ(it->second.longitude_deg.has_value(), e.longitude.has_value());
    if (e.longitude) {
      EXPECT_DOUBLE_EQ(*it->second.longitude_deg, *e.longitude);
    }
  }
  // The code-to-name map must keep stations without a longitude too, hence the same count and the
  // lookup of C51.
  auto codes = parse_observatory_codes(real_list());
  EXPECT_EQ(codes.size(), 2703u);
  EXPECT_EQ(codes.at("C51"), "WISE");
}

// The longitude is text in the form std::to_string gives, with six decimals, so an expected
// 6.92124 is written "6.921240".
struct ParseCase {
  const char* label;
  std::string text;
  // code, name, longitude ("-" for none)
  std::vector<std::tuple<std::string, std::string, std::string>> stations;
};

// Flattens the map to one line per station so that a mismatch shows up as readable text. The
// overload for expected tuples must produce the same layout, and cases with several stations list
// them in ascending code order to match.
std::string describe(const ObservatoryMetadata& stations) {
  std::string out;
  for (const auto& [code, meta] : stations) {
    out += code + "|" + meta.name + "|" + (meta.longitude_deg ? std::to_string(*meta.longitude_deg) : "-") + "\n";
  }
  return out;
}

std::string describe(const std::vector<std::tuple<std::string, std::string, std::string>>& stations) {
  std::string out;
  for (const auto& [code, name, longitude] : stations) out += code + "|" + name + "|" + longitude + "\n";
  return out;
}

class ParseObservatoryCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseObservatoryCases, Parses) {
  EXPECT_EQ(describe(parse_observatory_metadata(GetParam().text)), describe(GetParam().stations));
}

// Counting from zero, the code takes columns 0 to 2, the longitude ends by column 12, the cosine
// starts at 13, the sine at 21 and the name at 30. Rows in the cases must keep these positions,
// because neighbouring fields may touch without a blank.
const char* const GREENWICH = "000   0.0000 0.62411 +0.77873 Greenwich";

// Rows inside comments, scripts and styles look like valid stations, so a parser that failed to
// drop them would add entries. Entities are decoded after tags go, which is why an escaped "<b>"
// survives in a name. In the X04 row the accented letter is one character at column 28 but two
// bytes: the name column then starts at "ame", while counting bytes would give "Name". Labels
// become test names, so each must be unique and use letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseObservatoryCases,
    ::testing::Values(
        ParseCase{"empty", "", {}},
        ParseCase{"header_and_blank_lines_skipped",
                  std::string("Code  Long.   cos      sin    Name\n\n   \n") + GREENWICH + "\n",
                  {{"000", "Greenwich", "0.000000"}}},
        ParseCase{"space_based_without_coordinates",
                  "250                           Hubble Space Telescope\n",
                  {{"250", "Hubble Space Telescope", "-"}}},
        ParseCase{"only_first_pre_block",
                  std::string("<html><PRE class=x>\n") + GREENWICH +
                      "\n</Pre><pre>\n001   0.1542 0.62992 +0.77411 Crowborough\n</pre>",
                  {{"000", "Greenwich", "0.000000"}}},
        ParseCase{"unclosed_pre_uses_whole_text", std::string("<pre>\n") + GREENWICH + "\n",
                  {{"000", "Greenwich", "0.000000"}}},
        ParseCase{"script_style_and_tags_removed",
                  std::string("<pre><script type=x>\n001   0.1542 0.62992 +0.77411 Hidden\n</SCRIPT>"
                              "<style>\n002 1 1 1 Styled\n</style>\n") +
                      "000   0.0000 0.62411 +0.77873 <b>Green</b>wich\n</pre>",
                  {{"000", "Greenwich", "0.000000"}}},
        ParseCase{"markup_with_gt_inside_removed",
                  "<!-- <pre>\n001   0.1542 0.62992 +0.77411 Commented\n</pre> --><pre>\n"
                  "<!-- 002 > 1 1 1 Hidden -->\n000   0.0000 0.62411 +0.77873 <a title=\"x>y\">Green</a>wich"
                  "<![CDATA[ 003 > Hidden ]]>\n</pre>",
                  {{"000", "Greenwich", "0.000000"}}},
        ParseCase{"entities_decoded_after_tags",
                  "<pre>\n010   6.921240.723655+0.688135Caussols &amp; Obs&eacute;rvatoire &#233;&#xE9; &lt;b&gt;\n</pre>",
                  {{"010", "Caussols & Obs\xC3\xA9rvatoire \xC3\xA9\xC3\xA9 <b>", "6.921240"}}},
        ParseCase{"short_line_falls_back_to_fields", "xyz 10.5 0.5 0.5 Short Name\n",
                  {{"XYZ", "Short Name", "10.500000"}}},
        ParseCase{"fewer_than_five_fields_skipped", "XYZ 10.5 Short\n", {}},
        ParseCase{"invalid_codes_skipped",
                  "AB    0.0000 0.62411 +0.77873 Two letters\n"
                  "A-B   0.0000 0.62411 +0.77873 Dash\n",
                  {}},
        ParseCase{"lower_case_code_upper_cased", "f51 203.744090.936241+0.351543Pan-STARRS 1, Haleakala\n",
                  {{"F51", "Pan-STARRS 1, Haleakala", "-156.255910"}}},
        ParseCase{"unreadable_longitude_is_absent", "X01  abc     0.5      0.5     Odd Longitude Station\n",
                  {{"X01", "Odd Longitude Station", "-"}}},
        ParseCase{"later_line_replaces_earlier",
                  std::string(GREENWICH) + "\n000   1.0000 0.62411 +0.77873 Greenwich again\n",
                  {{"000", "Greenwich again", "1.000000"}}},
        ParseCase{"crlf_and_cr_line_ends",
                  std::string(GREENWICH) + "\r\n001   0.1542 0.62992 +0.77411 Crowborough\r" +
                      "002   0.62   0.622   +0.781   Rayleigh",
                  {{"000", "Greenwich", "0.000000"}, {"001", "Crowborough", "0.154200"},
                   {"002", "Rayleigh", "0.620000"}}},
        ParseCase{"columns_count_characters_not_bytes",
                  "\xC3\x84" "01 10.0000 0.62411 +0.77873 Umlaut code\n"
                  "X04  10.0000 0.62411 +0.7787\xC3\xA9" "Name\n",
                  {{"X04", "ame", "10.000000"}}},
        ParseCase{"nbsp_trimmed_from_name", "X03  10.0000 0.62411 +0.77873 Name&nbsp;\n",
                  {{"X03", "Name", "10.000000"}}}),
    [](const auto& info) { return std::string(info.param.label); });

// Half a megabyte of openers that are never closed. A scan to the end of the text from each of the
// 200000 "<" signs would take around 10^11 steps, so a quadratic parser shows up as a test that
// hardly finishes.
TEST(ParseObservatoryList, HostileInputStaysLinearAndSafe) {
  std::string hostile(200000, '<');
  hostile += std::string(100000, '&') + "<script" + std::string(100000, 'x') + "<pre" + std::string(100000, '\xFF');
  EXPECT_TRUE(parse_observatory_metadata(hostile).empty());
}

struct LongitudeCase {
  const char* text;
  std::optional<double> expected;
};

TEST(NormalizeLongitude, Cases) {
  const std::vector<LongitudeCase> cases{
      {"0.0000", 0.0},      {"180.0000", 180.0},  {"-180.0000", 180.0}, {"540.0000", 180.0},
      {"249.2104", 249.2104 - 360.0},             {" +10.5 ", 10.5},    {"-720.5", -0.5},
      {"360", 0.0},         {"", std::nullopt},   {"abc", std::nullopt}, {"1.5x", std::nullopt},
      {"nan", std::nullopt}, {"inf", std::nullopt}, {"1e400", std::nullopt}, {"+-1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto got = _normalize_longitude(std::string_view(c.text));
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (c.expected) {
      EXPECT_DOUBLE_EQ(*got, *c.expected);
    }
  }
  // At this size 360 is far below the spacing between doubles, so subtracting it repeatedly would
  // change nothing. The exact result carries no meaning; just the range is checked.
  auto huge = _normalize_longitude(1e300);
  ASSERT_TRUE(huge.has_value());
  EXPECT_GT(*huge, -180.0);
  EXPECT_LE(*huge, 180.0);
}

// ---------------------------------------------------------------- cache

class ObservatoryCacheTest : public ::testing::Test {
 protected:
  // Initialisers depend on the member order: dir_ must be set before the cache path is built from
  // it, and fake_ before transport_ receives it. The cache folder itself is not created here, so
  // each test starts without a cache.
  ObservatoryCacheTest()
      : dir_(temp_.path()),
        db_env_("WAMO_CACHE_DB", (dir_ / "cache" / "wamo_cache.sqlite").string()),
        url_env_("VEMORA_MPC_URL", MPC_BASE),
        clock_([] { return NOW; }),
        fake_(std::make_shared<FakeTransport>()),
        transport_(fake_) {}
  // Built independently of get_station_cache_path(), so the path test compares two separate
  // derivations.
  fs::path cache_path() const { return dir_ / "cache" / "mpc_observatory_codes.json"; }

  // A cache file in the current form holding the given stations.
  void write_cache(const std::string& fetched_at, const json& stations, std::string_view prefix = "") {
    json doc{{"fetched_at", fetched_at}, {"source_url", "x"}, {"stations", stations}};
    write_file(cache_path(), std::string(prefix) + doc.dump(2));
  }

  // Enough for a recent cache to be served without a request. C51's missing longitude does not
  // prevent that, whereas clearing G96's does.
  static json core_stations() {
    return json{{"F51", {{"longitude_deg", -156.25591}, {"name", "Pan-STARRS 1, Haleakala"}}},
                {"G96", {{"longitude_deg", -110.78872}, {"name", "Mt. Lemmon"}}},
                {"T09", {{"longitude_deg", -155.47604}, {"name", "Subaru"}}},
                {"W84", {{"longitude_deg", -70.80642}, {"name", "DECam"}}},
                {"C51", {{"longitude_deg", nullptr}, {"name", "WISE"}}}};
  }

  // Destruction runs in reverse: the transport, clock and environment are put back before temp_
  // goes, so keep temp_ first and the overrides after the values they use.
  testing_support::TempDir temp_{"vemora-stations-"};
  fs::path dir_;
  ScopedEnv db_env_;
  ScopedEnv url_env_;
  ScopedClockOverride clock_;
  std::shared_ptr<FakeTransport> fake_;
  net::ScopedTransportOverride transport_;
};

TEST_F(ObservatoryCacheTest, CachePathIsBesideTheResponseCache) {
  EXPECT_EQ(get_station_cache_path(), cache_path());
  // Asking for the path must not create the folder.
  EXPECT_FALSE(fs::exists(dir_ / "cache"));
  configure_wamo_cache((dir_ / "elsewhere" / "responses.sqlite").string());
  EXPECT_EQ(get_station_cache_path(), dir_ / "elsewhere" / "mpc_observatory_codes.json");
  // The explicit setting takes precedence over the environment and is process-wide, so leaving it
  // would redirect the cache of later tests.
  reset_wamo_cache_settings();
}

TEST_F(ObservatoryCacheTest, WithoutCacheFetchesWritesAndReturnsTheList) {
  fake_->serve(real_list());
  auto stations = get_observatory_metadata();
  EXPECT_EQ(stations.size(), 2703u);

  ASSERT_EQ(fake_->requests.size(), 1u);
  EXPECT_EQ(fake_->requests[0].method, "GET");
  EXPECT_EQ(fake_->requests[0].url, "http://127.0.0.1:9/mpc/iau/lists/ObsCodes.html");
  // The default when the caller gives no timeout is 20 s; the size limit below is 16 * 2^20 =
  // 16777216 bytes.
  EXPECT_EQ(fake_->requests[0].timeout, milliseconds(20000));
  EXPECT_EQ(fake_->requests[0].max_response_bytes, std::size_t{16} << 20);

  std::string text = read_file(cache_path());
  // Pins the layout byte for byte: two-space indent, stations in code order, and the clock's
  // 08:15:00.123456 written as 08:15:00.
  EXPECT_THAT(text, ::testing::StartsWith("{\n  \"fetched_at\": \"2025-03-01T08:15:00+00:00\",\n"
                                          "  \"source_url\": \"http://127.0.0.1:9/mpc/iau/lists/ObsCodes.html\",\n"
                                          "  \"stations\": {\n    \"000\": {\n      \"longitude_deg\": 0.0,\n"
                                          "      \"name\": \"Greenwich\"\n    },\n"));
  // A missing longitude is stored as an explicit null, so the station survives the round trip
  // checked next.
  EXPECT_NE(text.find("    \"C51\": {\n      \"longitude_deg\": null,\n      \"name\": \"WISE\"\n    },"),
            std::string::npos);
  EXPECT_EQ(_load_metadata_cache(cache_path()).size(), 2703u);
  EXPECT_TRUE(_cache_is_fresh(cache_path()));
}

// The stamp is 1 day, 8 hours and 15 minutes old, well within the 30 days, and the core longitudes
// are present, so both getters answer from the file.
TEST_F(ObservatoryCacheTest, FreshCacheIsServedWithoutRequest) {
  write_cache("2025-02-28T00:00:00+00:00", core_stations());
  auto stations = get_observatory_metadata();
  EXPECT_TRUE(fake_->requests.empty());
  ASSERT_EQ(stations.size(), 5u);
  EXPECT_EQ(stations.at("G96").name, "Mt. Lemmon");
  EXPECT_DOUBLE_EQ(*stations.at("G96").longitude_deg, -110.78872);
  EXPECT_FALSE(stations.at("C51").longitude_deg);
  EXPECT_EQ(get_observatory_codes().at("C51"), "WISE");
}

// The three bytes are the UTF-8 byte order mark; a reader that tripped over them would find no
// stations and send a request.
TEST_F(ObservatoryCacheTest, CacheWithByteOrderMarkIsRead) {
  write_cache("2025-02-28T00:00:00+00:00", core_stations(), "\xEF\xBB\xBF");
  EXPECT_EQ(get_observatory_metadata().size(), 5u);
  EXPECT_TRUE(fake_->requests.empty());
}

struct FreshnessCase {
  const char* label;
  std::string content;  // empty: no file
  bool fresh;
};

// These files hold no usable stations and several still count as fresh, so this check looks at the
// timestamp alone. Whether the core longitudes are there is decided separately by the getter.
TEST_F(ObservatoryCacheTest, Freshness) {
  auto with = [](const std::string& fetched_at) { return json{{"fetched_at", fetched_at}, {"stations", {}}}.dump(); };
  // With the clock at 2025-03-01 08:15, the limit falls on 2025-01-30 08:15:00. One second earlier
  // is too old, 09:15 at +01:00 is the same instant, and a future time counts as fresh. A time
  // that cannot be read makes the cache stale instead of raising an error.
  const std::vector<FreshnessCase> cases{
      {"exactly_30_days", with("2025-01-30T08:15:00+00:00"), true},
      {"one_second_older", with("2025-01-30T08:14:59+00:00"), false},
      {"same_instant_other_offset", with("2025-01-30T09:15:00+01:00"), true},
      {"z_suffix", with("2025-01-30T08:15:00Z"), true},
      {"no_zone_is_utc", with("2025-01-30T08:15:00"), true},
      {"fraction", with("2025-01-30T08:15:00.000001+00:00"), true},
      {"future", with("2025-03-02T00:00:00+00:00"), true},
      {"unreadable_time", with("yesterday"), false},
      {"impossible_date", with("2025-02-30T08:15:00+00:00"), false},
      {"time_not_text", R"({"fetched_at": 5, "stations": {}})", false},
      {"no_time", R"({"stations": {}})", false},
      {"not_json", "{\"fetched_at\": \"2025-02-28T00:00:00+00:00\"", false},
      {"no_file", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::error_code ec;
    // Clears the previous case's file, without which the case that expects no file would see old
    // content. The error_code form does not throw.
    fs::remove(cache_path(), ec);
    if (!c.content.empty()) write_file(cache_path(), c.content);
    EXPECT_EQ(_cache_is_fresh(cache_path()), c.fresh);
  }
}

// The same one-second boundary, seen through the getter: the old five stations must give way to
// the full list both in the result and on disk.
TEST_F(ObservatoryCacheTest, CacheOneSecondTooOldIsFetchedAgain) {
  write_cache("2025-01-30T08:14:59+00:00", core_stations());
  fake_->serve(real_list());
  EXPECT_EQ(get_observatory_metadata().size(), 2703u);
  EXPECT_EQ(fake_->requests.size(), 1u);
  EXPECT_EQ(_load_metadata_cache(cache_path()).size(), 2703u);
}

TEST_F(ObservatoryCacheTest, FreshCacheWithoutCoreLongitudeFetchesAndFallsBackToIt) {
  json stations = core_stations();
  // The timestamp stays recent, so this one missing longitude is what forces the request.
  stations["G96"]["longitude_deg"] = nullptr;
  write_cache("2025-02-28T00:00:00+00:00", stations);
  std::string before = read_file(cache_path());
  fake_->fail = true;

  auto result = get_observatory_metadata();
  EXPECT_EQ(fake_->requests.size(), 1u);
  ASSERT_EQ(result.size(), 5u);
  EXPECT_FALSE(result.at("G96").longitude_deg);
  // A failed fetch must leave the file untouched, timestamp included; otherwise the incomplete
  // cache could pass for a new one.
  EXPECT_EQ(read_file(cache_path()), before);
}

// The older form maps a code directly to a name and so has no longitudes, which triggers a fetch
// despite the recent stamp. Until one succeeds its names are still served: codes are trimmed and
// upper-cased, names trimmed, and entries with an empty code or name dropped, leaving two of four.
TEST_F(ObservatoryCacheTest, OlderCodeToNameFormIsServedThenReplaced) {
  write_file(cache_path(), R"({"fetched_at": "2025-02-28T00:00:00+00:00",
    "stations": {" f51 ": "Pan-STARRS 1, Haleakala", "G96": " Mt. Lemmon ", "X00": "", "": "Nameless code"}})");
  fake_->fail = true;
  auto stale = get_observatory_metadata();
  ASSERT_EQ(stale.size(), 2u);
  EXPECT_EQ(stale.at("F51").name, "Pan-STARRS 1, Haleakala");
  EXPECT_EQ(stale.at("G96").name, "Mt. Lemmon");
  EXPECT_FALSE(stale.at("F51").longitude_deg);

  fake_->fail = false;
  fake_->serve(real_list());
  auto fetched = get_observatory_metadata();
  EXPECT_EQ(fetched.size(), 2703u);
  // One request from the failed attempt and one from the successful one.
  EXPECT_EQ(fake_->requests.size(), 2u);
  EXPECT_DOUBLE_EQ(*_load_metadata_cache(cache_path()).at("F51").longitude_deg, 203.74409 - 360.0);
}

TEST_F(ObservatoryCacheTest, LoadingNormalisesAndSkipsWhatItCannotUse) {
  write_file(cache_path(), R"({"stations": {
    "a01": {"name": " Text longitude ", "longitude_deg": " 249.2104 "},
    "A02": {"name": "Wrapped", "longitude_deg": 540},
    "A03": {"name": "", "longitude_deg": 1},
    "A04": {"longitude_deg": 1},
    "A05": {"name": "Bad longitude", "longitude_deg": "east"}}})");
  auto stations = _load_metadata_cache(cache_path());
  // " 249.2104 " is trimmed and becomes 249.2104 - 360 = -110.7896, and 540 wraps to 180. A03 and
  // A04 go for want of a name, while A05 keeps its name and loses just the unreadable longitude.
  // The file has no timestamp, so loading does not depend on one.
  EXPECT_EQ(describe(stations), "A01|Text longitude|-110.789600\nA02|Wrapped|180.000000\nA05|Bad longitude|-\n");

  write_file(cache_path(), R"({"stations": ["F51"]})");
  EXPECT_TRUE(_load_metadata_cache(cache_path()).empty());
  write_file(cache_path(), "\xFF\xFE garbage");
  EXPECT_TRUE(_load_metadata_cache(cache_path()).empty());
  // Well-formed JSON nested 200000 levels deep: code that recursed once per level could exhaust
  // the stack. The value is neither a name nor an object, so no station results.
  write_file(cache_path(), R"({"stations": {"F51": )" + std::string(200000, '[') + std::string(200000, ']') + "}}");
  EXPECT_TRUE(_load_metadata_cache(cache_path()).empty());
}

TEST_F(ObservatoryCacheTest, NoNetworkAndNoCacheGiveEmptyMaps) {
  fake_->fail = true;
  EXPECT_TRUE(get_observatory_metadata().empty());
  EXPECT_TRUE(get_observatory_codes().empty());
  // A failed fetch must not leave an empty cache behind.
  EXPECT_FALSE(fs::exists(cache_path()));
}

TEST_F(ObservatoryCacheTest, HttpErrorOrEmptyListKeepsTheStaleCache) {
  write_cache("2024-01-01T00:00:00+00:00", core_stations());
  std::string before = read_file(cache_path());
  // The first answer has a perfectly good list, so the status alone must reject it; the second has
  // a good status but no stations. Because the cache stays stale, each read tries again, giving
  // two requests.
  for (auto [status, body] : {std::pair<long, std::string>{500, real_list()}, {200, "<html>Maintenance</html>"}}) {
    SCOPED_TRACE(status);
    fake_->serve(body, status);
    auto stations = get_observatory_metadata();
    EXPECT_EQ(stations.size(), 5u);
    EXPECT_EQ(read_file(cache_path()), before);
  }
  EXPECT_EQ(fake_->requests.size(), 2u);
}

// The refresh a user asks for must not pass the stale cache off as new.
TEST_F(ObservatoryCacheTest, FetchThrowsWhereTheCachedReadFallsBack) {
  write_cache("2025-02-28T00:00:00+00:00", core_stations());
  const std::string before = read_file(cache_path());
  fake_->fail = true;
  // The getter swallows such failures and falls back to the cache; this call lets the transport's
  // own exception through.
  EXPECT_THROW(fetch_observatory_metadata(seconds(30)), net::HttpError);
  fake_->fail = false;
  fake_->serve(real_list(), 503);
  try {
    fetch_observatory_metadata(seconds(30));
    // Reached when nothing was thrown. It records the failure without throwing, so the handler
    // below is not entered by mistake.
    ADD_FAILURE() << "an error status was taken";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "MPC site answered HTTP 503 for http://127.0.0.1:9/mpc/iau/lists/ObsCodes.html");
  }
  fake_->serve("<html>Maintenance</html>");
  try {
    fetch_observatory_metadata(seconds(30));
    ADD_FAILURE() << "an empty list was taken";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "The observatory list at http://127.0.0.1:9/mpc/iau/lists/ObsCodes.html names no station.");
  }
  // Compared after all three kinds of failure: no connection, an error status and a list without
  // stations.
  EXPECT_EQ(read_file(cache_path()), before);

  fake_->serve(real_list());
  EXPECT_EQ(fetch_observatory_metadata(seconds(30)).size(), 2703u);
  // back() is the successful request, the last of four, and the 30 s given by the caller must
  // reach the transport as 30000 ms.
  EXPECT_EQ(fake_->requests.back().timeout, milliseconds(30000));
  EXPECT_EQ(_load_metadata_cache(cache_path()).size(), 2703u);
}

TEST_F(ObservatoryCacheTest, RefreshFetchesDespiteFreshCacheWithTheGivenTimeout) {
  write_cache("2025-02-28T00:00:00+00:00", core_stations());
  fake_->serve(real_list());
  // The first argument forces a fetch even though this cache would otherwise be served without
  // one.
  EXPECT_EQ(get_observatory_metadata(true, seconds(30)).size(), 2703u);
  ASSERT_EQ(fake_->requests.size(), 1u);
  EXPECT_EQ(fake_->requests[0].timeout, milliseconds(30000));
}

TEST_F(ObservatoryCacheTest, DeclaredCharsetIsDecodedAndWrittenAsIs) {
  fake_->serve("<pre>\nX01  10.0000 0.62411 +0.77873 Observatoire de Saint-V\xE9ran\n</pre>", 200,
               "text/html; charset=ISO-8859-1");
  auto stations = get_observatory_metadata();
  ASSERT_EQ(stations.size(), 1u);
  EXPECT_EQ(stations.at("X01").name, "Observatoire de Saint-V\xC3\xA9ran");
  EXPECT_NE(read_file(cache_path()).find("Saint-V\xC3\xA9ran"), std::string::npos);
}

TEST_F(ObservatoryCacheTest, UnwritableCacheStillReturnsTheFetchedList) {
  // A regular file stands where a folder is needed, so the cache folder cannot be created. Failing
  // to save must not cost the caller the list already fetched.
  write_file(dir_ / "blocker", "a file where the cache folder should be");
  ScopedEnv db("WAMO_CACHE_DB", (dir_ / "blocker" / "wamo_cache.sqlite").string());
  fake_->serve(real_list());
  EXPECT_EQ(get_observatory_metadata().size(), 2703u);
}

// The engine's map is built once per process, so this runs in a fresh child.
// Nothing installs a source: the nights read the list themselves.
// Runs in the death test's child, which builds a fixture of its own and ends
// by exit, past every destructor: it removes its folder itself.
[[noreturn]] void nights_read_the_list_themselves(const std::string& list, const fs::path& own_folder) {
  auto fake = std::make_shared<FakeTransport>();
  fake->serve(list);
  // Must be in place before the map is first asked for, because that call does the fetch and its
  // result is kept for the life of the process.
  net::ScopedTransportOverride transport(fake);
  const auto& map = _station_longitude_map();
  // Stations without a longitude are left out of this map, so C51 is absent and the size is the
  // 2677 counted in the parsing test, not 2703.
  bool g96 = map.count("G96") == 1 && map.count("C51") == 0 && map.size() == 2677;
  // At G96's longitude of -110.79 degrees, local solar time runs 110.79 / 15 = 7.39 hours behind
  // UTC. 06:00 UTC on 2 January is thus about 22:37 on 1 January there, and the night takes that
  // earlier date.
  auto at = UtcTime{sys_days{year{2024} / 1 / 2}} + hours{6};
  bool night = _station_observation_night("G96", at) == year_month_day{year{2024} / 1 / 1};
  // One request in total shows that the night lookup reused the map. The timeout here is 5 s,
  // shorter than the getter's default of 20 s.
  bool request = fake->requests.size() == 1 && fake->requests[0].timeout == milliseconds(5000) &&
                 fake->requests[0].url == "http://127.0.0.1:9/mpc/iau/lists/ObsCodes.html";
  const bool passed = g96 && night && request && !station_nights_fell_back();
  std::error_code ec;
  // The error_code form keeps a failed clean-up from throwing and so from changing the exit
  // status.
  fs::remove_all(own_folder, ec);
  // The checks are folded into the exit status because that is what the parent process examines.
  std::exit(passed ? 0 : 1);
}

TEST_F(ObservatoryCacheTest, StationNightsReadTheListWithoutAnyCall) {
  // This style starts the test binary afresh for the child instead of just forking, so a map
  // already built by another test in the parent is not inherited.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement runs in the child, where dir_ belongs to the child's own fixture; the parent's
  // folder is left to the parent's destructors.
  EXPECT_EXIT(nights_read_the_list_themselves(real_list(), dir_), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vemora

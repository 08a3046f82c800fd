// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/response_cache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/program_root.h"
#include "base/time.h"
#include "engine/cache/sqlite.h"
#include "tests/base/temp_dir.h"

namespace vemora {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::StartsWith;
using json = nlohmann::json;

// Exercises a response cache kept in a SQLite file: answers are stored under a kind, an endpoint
// and a list of lines, read back through its lookup functions, and checked a second time by
// opening the file directly. The small helpers at the top build lines and payloads whose contents
// follow from a number, so a mixed-up answer shows as a wrong value. The fixture gives a test its
// own directory, settings and environment, and most tests then store rows, change something behind
// the cache's back, and look the rows up again. Later tests add a second thread, two writing
// processes and a killed writer.
const std::string URL = "https://wamo.test/api/wamo";

// Turns bytes into lower-case hex so that binary keys can be compared with readable literals. The
// loop variable is unsigned because a signed char of 0x80 or more would be negative and index
// outside the digit table; 0xBF gives "bf".
std::string hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Unpacks a blob with plain zlib rather than with the cache's own reader, so the stored format is
// checked independently. The output buffer holds 1 MiB, and a longer text would fail the Z_OK
// check.
std::string inflate_text(std::string_view blob) {
  std::string out(1 << 20, '\0');
  // Carries the buffer's capacity into uncompress and the real text length out of it, which is why
  // the string is resized afterwards.
  uLongf size = out.size();
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(blob.data()),
                       blob.size()),
            Z_OK);
  out.resize(size);
  return out;
}

// Makes a distinct line for a number. Adding 100000 keeps the number at six digits up to i =
// 899999, so the columns do not shift: i = 7 gives K14A100007. The text is cut to 80 characters,
// and its five leading blanks matter to the tests of line normalization.
std::string obs_line(int i) {
  std::string number = std::to_string(100000 + i);
  std::string line = "     K14A" + number + "  C2014 01 01.26257 05 32 35.55 +13 59 45.0          19.1 Vq~0yn5G96";
  return line.substr(0, 80);
}

// Builds an answer that names its own line twice, as a member name and as the obs80 value, so an
// answer returned for the wrong line cannot compare equal.
json found_payload(const std::string& line) {
  return {{"found", json::array({{{line, json::array({{{"obs80", line}, {"status", "P"}}})}}})},
          {"malformed", json::array()},
          {"not_found", json::array()}};
}

// Stores a found answer for each of the first `count` lines where `stored`
// says so, and gives one group per line, stored or not.
std::vector<std::vector<std::string>> store_lines(int count, const std::function<bool(int)>& stored) {
  std::vector<WamoCacheEntry> entries;
  std::vector<std::vector<std::string>> groups;
  for (int i = 0; i < count; ++i) {
    // Unstored lines still get a group below, so group index i stands for line i and a test can
    // expect a miss at that same index.
    if (stored(i)) entries.push_back({{obs_line(i)}, found_payload(obs_line(i))});
    groups.push_back({obs_line(i)});
  }
  save_wamo_cache_payloads("single", URL, entries);
  return groups;
}

// Every test gets its own database file and a clean set of settings and
// cache variables, so the order of tests never matters.
class ResponseCacheTest : public ::testing::Test {
 protected:
  // Clears variables and settings first, because values inherited from the shell or left by
  // another test would change the path or switch the cache off. The program root then points at
  // the temporary directory, which makes the default database path fall inside it too. No database
  // file exists yet; the first store creates it.
  void SetUp() override {
    for (const char* name : {ENV_CACHE_DB, ENV_DISABLE_CACHE, ENV_ENABLE_CACHE}) ::unsetenv(name);
    reset_wamo_cache_settings();
    dir_ = temp_.emplace("vemora_cache_").path();
    root_ = std::make_unique<ScopedProgramRoot>(dir_);
    db_path_ = dir_ / "cache" / "wamo_cache.sqlite";
    configure_wamo_cache(db_path_.string());
  }
  void TearDown() override {
    reset_wamo_cache_settings();
    for (const char* name : {ENV_CACHE_DB, ENV_DISABLE_CACHE, ENV_ENABLE_CACHE}) ::unsetenv(name);
    // The program root is put back before the directory it points to goes away.
    root_.reset();
    temp_.reset();
  }

  // Opens a connection of its own on the database file, to inspect or alter rows without going
  // through the cache. An unfinished read on it holds a shared lock that keeps a writer from
  // committing, so tests confine it to a block or a temporary before storing again.
  Database raw() { return Database(db_path_, Database::Mode::kReadWrite, 30000); }

  std::optional<testing_support::TempDir> temp_;
  fs::path dir_;
  fs::path db_path_;
  std::unique_ptr<ScopedProgramRoot> root_;
};

// One row of the switch table: a null variable is left unset and an empty setting is left alone,
// which differs from setting either to an empty or false value.
struct EnabledCase {
  const char* disable;
  const char* enable;
  std::optional<bool> setting;
  bool expected;
};

class CacheEnabledRule : public ResponseCacheTest, public ::testing::WithParamInterface<EnabledCase> {};

// Applies the variables and the setting, then asks for the combined result. None of the cases
// touches the cache-only switch, so it must stay off throughout.
TEST_P(CacheEnabledRule, FollowsVariablesAndSetting) {
  const EnabledCase& c = GetParam();
  if (c.disable) ::setenv(ENV_DISABLE_CACHE, c.disable, 1);
  if (c.enable) ::setenv(ENV_ENABLE_CACHE, c.enable, 1);
  if (c.setting) configure_wamo_cache(std::nullopt, c.setting);
  EXPECT_EQ(is_wamo_cache_enabled(), c.expected);
  EXPECT_FALSE(is_wamo_cache_only());
}

// The table fixes the order of precedence. A disabling variable beats a setting of true (" YES "
// with true gives false), and a setting beats the enabling variable ("nein" with true gives true).
// Words are matched without regard to case or surrounding blanks, in English and German. An
// enabling value that is not a known "off" word, such as "2", leaves the cache on, and so does
// having nothing set.
INSTANTIATE_TEST_SUITE_P(
    Table, CacheEnabledRule,
    ::testing::Values(EnabledCase{nullptr, nullptr, std::nullopt, true}, EnabledCase{" YES ", nullptr, true, false},
                      EnabledCase{"ja", nullptr, std::nullopt, false}, EnabledCase{"no", nullptr, std::nullopt, true},
                      EnabledCase{"maybe", nullptr, false, false}, EnabledCase{nullptr, "nein", std::nullopt, false},
                      EnabledCase{nullptr, "nein", true, true}, EnabledCase{nullptr, "Off", std::nullopt, false},
                      EnabledCase{nullptr, "ON", std::nullopt, true}, EnabledCase{nullptr, "2", std::nullopt, true},
                      EnabledCase{"false", "0", std::nullopt, false}, EnabledCase{"", "true", false, false}));

// Walks down the three sources by removing them one at a time. While the setting names a path the
// variable is ignored; a blank setting counts as none, so the variable is used with its blanks
// trimmed; a blank variable counts as none too, which leaves the default under the program root.
TEST_F(ResponseCacheTest, DatabasePathComesFromSettingThenVariableThenDefault) {
  EXPECT_EQ(get_wamo_cache_db_path(), db_path_);
  ::setenv(ENV_CACHE_DB, "  /somewhere/else.sqlite ", 1);
  EXPECT_EQ(get_wamo_cache_db_path(), db_path_);
  configure_wamo_cache("   ");
  EXPECT_EQ(get_wamo_cache_db_path(), fs::path("/somewhere/else.sqlite"));
  ::setenv(ENV_CACHE_DB, "  ", 1);
  EXPECT_EQ(get_wamo_cache_db_path(), dir_ / "cache" / "wamo_cache.sqlite");
  EXPECT_EQ(default_wamo_cache_db_path(), dir_ / "cache" / "wamo_cache.sqlite");
}

// An omitted argument means "leave as it is", not "back to the default". The second call passes
// three of them and must undo neither the switches from the first call nor the path from SetUp.
TEST_F(ResponseCacheTest, SettingsChangeOnlyWhatIsGiven) {
  configure_wamo_cache(std::nullopt, false, true);
  configure_wamo_cache(std::nullopt, std::nullopt, std::nullopt);
  EXPECT_FALSE(is_wamo_cache_enabled());
  EXPECT_TRUE(is_wamo_cache_only());
  EXPECT_EQ(get_wamo_cache_db_path(), db_path_);
}

TEST(CacheKey, NormalizesLinesAndHashesTheDocumentedBytes) {
  // The byte order mark has to go before the blanks are trimmed, since the blanks here stand
  // behind it.
  EXPECT_EQ(normalize_obs80_for_cache("\xEF\xBB\xBF  abc \r\n"), "abc");
  EXPECT_EQ(normalize_obs80_for_cache("abc\xC2\xA0\t"), "abc");  // no-break space counts as blank
  // Trimming must work on whole characters: the last byte of this two-byte letter has to survive.
  EXPECT_EQ(normalize_obs80_for_cache("a\xC3\xBC"), "a\xC3\xBC");
  // The digests are literals rather than recomputed values. A change to the bytes that go into a
  // key would make rows in existing databases unreachable without any error, and this comparison
  // is what reveals it. The first case pins the key of an empty endpoint with no lines, the second
  // that of lines with blanks, a line ending and a non-ASCII letter.
  EXPECT_EQ(hex(make_cache_key("", {})), "e56ace1e1ca3cefc007774513263cc7a98307aeb723a79b1a8d3e59d46604ef2");
  EXPECT_EQ(hex(make_cache_key("https://x/api/wamo", {" abc\r\n", "d\xC3\xBC"})),
            "cd0ecfc7d75da63cbab466259a7a130b83227370fd6394003e76f8bd61e3a59c");
}

TEST(CachePacking, SortedCompactUtf8ZlibStream) {
  std::string packed = _pack_cache_json(json::parse(R"({"b": [1, {"z": null, "y": "\u00fc"}], "a": "x"})"));
  ASSERT_GE(packed.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);  // zlib stream, default level
  EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0x9C);
  EXPECT_EQ(inflate_text(packed), "{\"a\":\"x\",\"b\":[1,{\"y\":\"\xC3\xBC\",\"z\":null}]}");
  EXPECT_EQ(_unpack_cache_json(packed), json::parse(R"({"a": "x", "b": [1, {"y": "\u00fc", "z": null}]})"));
}

// Damaged input must end in an exception that a lookup can turn into a miss, not in a wrong value
// or a crash.
TEST(CachePacking, DamagedBlobsAreRefused) {
  std::string good = _pack_cache_json(json::object({{"k", "v"}}));
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The blobs are an empty one, text that is no zlib stream, a stream cut inside its four-byte
  // checksum, a bare two-byte header, and a complete empty deflate block without its checksum. The
  // last literal gives its length because it ends in a zero byte that would otherwise end the
  // string early.
  for (const std::string& blob : {std::string(), std::string("not zlib"), good.substr(0, good.size() - 3),
                                  _pack_cache_json(json("x")).substr(0, 2), std::string("\x78\x9C\x03\x00", 4)}) {
    EXPECT_THROW(_unpack_cache_json(blob), std::exception) << hex(blob);
  }
  // compressBound gives the largest size the result can have; compress2 replaces it with the real
  // one, and the string is then cut to that. The stream itself is intact here, so the refusal has
  // to come from the text: brackets nested 100,000 deep.
  uLongf size = compressBound(deep.size());
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(deep.data()), deep.size(), 6);
  packed.resize(size);
  EXPECT_THROW(_unpack_cache_json(packed), std::runtime_error);
}

// The members are tried in the order error, malformed, found, with not_found as the fallback.
// Empty strings, arrays and objects, null, false and zero count as absent. In the second case the
// empty error is passed over and malformed wins, although found is filled as well.
TEST(CacheResponseStatus, FirstTruthyMemberWins) {
  struct Case {
    const char* payload;
    const char* status;
  };
  for (const Case& c : std::vector<Case>{{R"({"found": [], "error": "x"})", "error"},
                                         {R"({"error": "", "malformed": [1], "found": [1]})", "malformed"},
                                         {R"({"error": null, "malformed": 0, "found": {"a": 1}})", "found"},
                                         {R"({"error": false, "malformed": {}, "found": 0.0})", "not_found"},
                                         {R"({"error": 1})", "error"},
                                         {R"({})", "not_found"}}) {
    EXPECT_EQ(_response_status(json::parse(c.payload)), c.status) << c.payload;
  }
}

TEST_F(ResponseCacheTest, StoredPayloadReadsBackUnderItsKindEndpointAndLines) {
  std::string line = obs_line(1);
  json payload = found_payload(line);
  // At this point there is no database file, and that has to be an ordinary miss.
  EXPECT_FALSE(load_wamo_cache_payload("single", URL, {line}).has_value());
  save_wamo_cache_payload("single", URL, {line}, payload);

  EXPECT_EQ(load_wamo_cache_payload("single", URL, {line}), payload);
  // The same line with a byte order mark, a trailing blank and a line ending must reach the same
  // row, since keys are made from normalized lines.
  EXPECT_EQ(load_wamo_cache_payload("single", URL, {"\xEF\xBB\xBF" + line + " \r\n"}), payload);
  // The key is made from the endpoint and the lines alone, so the kind has to be checked
  // separately for this lookup to miss.
  EXPECT_FALSE(load_wamo_cache_payload("batch", URL, {line}).has_value());
  EXPECT_FALSE(load_wamo_cache_payload("single", URL + "/other", {line}).has_value());
  EXPECT_FALSE(load_wamo_cache_payload("single", "", {line}).has_value());

  // An empty endpoint is an endpoint like any other: it gets its own row and must not overwrite or
  // stand in for the one stored under URL.
  save_wamo_cache_payload("single", "", {line}, json::object({{"found", 1}}));
  EXPECT_EQ(load_wamo_cache_payload("single", "", {line}), json::object({{"found", 1}}));
  EXPECT_EQ(load_wamo_cache_payload("single", URL, {line}), payload);

  // An answer that is not a JSON object is not kept. The call raises nothing, and the following
  // load is a miss.
  save_wamo_cache_payload("single", URL, {obs_line(2)}, json::array({1}));
  EXPECT_FALSE(load_wamo_cache_payload("single", URL, {obs_line(2)}).has_value());
}

TEST_F(ResponseCacheTest, RowHoldsTheDocumentedColumns) {
  // The fixed time has a fraction, 12:34:56.7, to show that the stored text drops it: the columns
  // must read 12:34:56, not 12:34:57.
  ScopedClockOverride clock([] { return UtcTime(std::chrono::sys_days(std::chrono::year{2024} / 1 / 15)) +
                                        std::chrono::hours(12) + std::chrono::minutes(34) +
                                        std::chrono::microseconds(56'700'000); });
  std::vector<std::string> lines = {obs_line(1) + "\r\n", obs_line(2)};
  save_wamo_cache_payload("batch", URL, lines, json::parse(R"({"found": [], "error": "x"})"));

  Database db = raw();
  Statement row = db.prepare(
      "SELECT key_hash, schema_version, api_version, api_url, kind, line_count, request_json_z, response_json_z, "
      "response_status, created_at, last_used_at, hit_count FROM wamo_cache");
  ASSERT_TRUE(row.step());
  // The first line was stored with a line ending attached; the column must equal the key computed
  // from the same raw lines.
  EXPECT_EQ(row.column_blob(0), make_cache_key(URL, lines));
  EXPECT_EQ(row.column_int64(1), 1);
  EXPECT_EQ(row.column_text(2), "wamo-api-v1");
  EXPECT_EQ(row.column_text(3), URL);
  EXPECT_EQ(row.column_text(4), "batch");
  EXPECT_EQ(row.column_int64(5), 2);
  // The stored request is the normalized lines: leading blanks of obs80 lines go too.
  EXPECT_EQ(inflate_text(row.column_blob(6)), "[\"" + obs_line(1).substr(5) + "\",\"" + obs_line(2).substr(5) + "\"]");
  EXPECT_EQ(inflate_text(row.column_blob(7)), R"({"error":"x","found":[]})");
  EXPECT_EQ(row.column_text(8), "error");
  EXPECT_EQ(row.column_text(9), "2024-01-15T12:34:56+00:00");
  EXPECT_EQ(row.column_text(10), "2024-01-15T12:34:56+00:00");
  EXPECT_EQ(row.column_int64(11), 0);
  EXPECT_FALSE(row.step());
  // Write-ahead mode is recorded in the database file, so a fresh connection would report it. The
  // cache has to stay with a rollback journal, because a leftover -wal or -shm file makes it
  // refuse to work.
  EXPECT_EQ(db.query_text("PRAGMA journal_mode"), "delete");
  EXPECT_EQ(db.query_text("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'wamo_cache' "
                          "AND name = 'idx_wamo_cache_last_used'"),
            "idx_wamo_cache_last_used");
}

// Stored requests and answers are byte for byte what compress2 makes of the
// compact dump, whatever the lines hold, and read back under their lines.
TEST_F(ResponseCacheTest, StoredRequestIsTheCompressedCompactDumpOfItsLines) {
  // Packs text directly with zlib at level 6, giving the expected bytes without using the cache's
  // own packer.
  auto compress_text = [](const std::string& text) {
    uLongf size = compressBound(text.size());
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()), text.size(), 6);
    packed.resize(size);
    return packed;
  };
  // Apart from ordinary lines, the cases hold characters that JSON must escape (quotes, backslash,
  // tab, control codes), one it need not (DEL), UTF-8 text, a byte that is not valid UTF-8, and an
  // empty line.
  const std::vector<std::vector<std::string>> cases = {
      {obs_line(1)},
      {obs_line(1), obs_line(2), obs_line(3)},
      {"a \"quoted\" line", "back\\slash"},
      {"tab\tinside", "bell\x07 and del\x7F"},
      {"non-ASCII \xC3\xBC", "plain"},
      {"bad UTF-8 \xFF here"},
      {""},
  };
  const json payload = found_payload(obs_line(1));
  for (const auto& lines : cases) {
    save_wamo_cache_payload("batch", URL, lines, payload);
    // Connection and statement live for one round of the loop. The statement is stepped once and
    // not finished, so it still holds its shared lock, and keeping it would block the store of the
    // next round. The load further down only reads and can share the lock.
    Database db = raw();
    Statement row = db.prepare("SELECT request_json_z, response_json_z FROM wamo_cache WHERE key_hash = ?1");
    row.bind_blob(1, make_cache_key(URL, lines));
    ASSERT_TRUE(row.step()) << lines.front();
    std::vector<std::string> normalized;
    for (const auto& line : lines) normalized.push_back(normalize_obs80_for_cache(line));
    // The arguments ask for a compact dump with non-ASCII text left as it is. The replace handler
    // turns the stray \xFF byte into U+FFFD, where the default handler would throw.
    std::string request = json(normalized).dump(-1, ' ', false, json::error_handler_t::replace);
    EXPECT_EQ(row.column_blob(0), compress_text(request)) << request;
    EXPECT_EQ(row.column_blob(1), compress_text(payload.dump())) << request;
    EXPECT_EQ(load_wamo_cache_payload("batch", URL, lines), payload) << request;
  }
}

// The clock reads a variable by reference, so moving it on by 25 hours takes effect at once: 15
// January 00:00 becomes 16 January 01:00. The second store must update the existing row, so the
// creation time stays while the use time, status and answer change, and no second row appears.
TEST_F(ResponseCacheTest, StoringAgainKeepsCreationTimeAndReplacesTheAnswer) {
  UtcTime now = UtcTime(std::chrono::sys_days(std::chrono::year{2024} / 1 / 15));
  ScopedClockOverride clock([&] { return now; });
  std::string line = obs_line(3);
  save_wamo_cache_payload("single", URL, {line}, json::object({{"not_found", json::array({1})}}));
  now += std::chrono::hours(25);
  save_wamo_cache_payload("single", URL, {line}, found_payload(line));

  EXPECT_EQ(load_wamo_cache_payload("single", URL, {line}), found_payload(line));
  Database db = raw();
  Statement row = db.prepare("SELECT created_at, last_used_at, response_status, hit_count FROM wamo_cache");
  ASSERT_TRUE(row.step());
  EXPECT_EQ(row.column_text(0), "2024-01-15T00:00:00+00:00");
  EXPECT_EQ(row.column_text(1), "2024-01-16T01:00:00+00:00");
  EXPECT_EQ(row.column_text(2), "found");
  // The answer has been loaded once by now, so this also shows that a load does not raise the
  // count.
  EXPECT_EQ(row.column_int64(3), 0);
  EXPECT_FALSE(row.step());
}

// Asks for far more groups than a handful, with hits and misses alternating, so answers have to be
// put back at the index of their group. The repeated lines add groups that share a key with an
// earlier one.
TEST_F(ResponseCacheTest, ManyGroupsLoadAcrossQueryChunks) {
  std::vector<std::vector<std::string>> groups = store_lines(1200, [](int i) { return i % 2 == 0; });
  // A line asked again gets its answer again, whether its first group's
  // chunk has already been queried (0, 1) or not yet (1100, 1101).
  const std::vector<int> repeated = {0, 1100, 0, 1, 1101, 1};
  for (int line : repeated) groups.push_back({obs_line(line)});
  auto found = load_wamo_cache_payloads("single", URL, groups);
  ASSERT_EQ(found.size(), 1200 + repeated.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    const int line = i < 1200 ? static_cast<int>(i) : repeated[i - 1200];
    if (line % 2 == 0) {
      EXPECT_EQ(found[i], found_payload(obs_line(line))) << i;
    } else {
      EXPECT_FALSE(found[i].has_value()) << i;
    }
  }
  // No groups means an empty result.
  EXPECT_TRUE(load_wamo_cache_payloads("single", URL, {}).empty());
}

// A lookup that asks for most of the table finds its rows by where they sit,
// a small one by their keys; both must find exactly the rows of their kind and
// endpoint, whatever else the table holds.
TEST_F(ResponseCacheTest, LargeAndSmallLookupsFindOnlyTheirOwnRows) {
  // Lines whose number leaves remainder 2 when divided by 3 stay out, so 400 of the 600 are
  // stored.
  const std::vector<std::vector<std::string>> stored = store_lines(600, [](int i) { return i % 3 != 2; });
  {
    // Lines under another endpoint and other lines under another kind, with
    // other answers.
    std::vector<WamoCacheEntry> elsewhere;
    std::vector<WamoCacheEntry> batches;
    for (int i = 0; i < 120; ++i) {
      elsewhere.push_back({{obs_line(i)}, json{{"other", i}}});
      batches.push_back({{obs_line(1000 + i)}, json{{"other", i}}});
    }
    save_wamo_cache_payloads("single", "https://elsewhere.test/api/wamo", elsewhere);
    save_wamo_cache_payloads("batch", URL, batches);
    // Rows written by something else under keys of other lengths.
    Database db = raw();
    // Regular keys are 32 bytes long; these have 1, 16 and 40. The new rows copy kind, endpoint
    // and contents from row 1, so nothing but the key sets them apart.
    for (const char* key : {"x'00'", "x'0102030405060708090a0b0c0d0e0f10'", "zeroblob(40)"}) {
      const std::string sql = std::string(
                                  "INSERT INTO wamo_cache (key_hash, schema_version, api_version, api_url, kind, "
                                  "line_count, request_json_z, response_json_z, response_status, created_at, "
                                  "last_used_at, hit_count) SELECT ") +
                              key +
                              ", schema_version, api_version, api_url, kind, line_count, request_json_z, "
                              "response_json_z, response_status, created_at, last_used_at, 0 FROM wamo_cache "
                              "WHERE rowid = 1";
      db.exec(sql.c_str());
    }
    // Rows under keys that share their first twelve bytes with keys looked up
    // and sort before them (seven of the ten lines are stored): a lookup by
    // key must pass over them.
    for (int i = 0; i < 10; ++i) {
      db.prepare("INSERT INTO wamo_cache (key_hash, schema_version, api_version, api_url, kind, line_count, "
                 "request_json_z, response_json_z, response_status, created_at, last_used_at, hit_count) "
                 "SELECT substr(key_hash, 1, 12) || zeroblob(20), schema_version, "
                 "api_version, api_url, kind, line_count, request_json_z, response_json_z, response_status, "
                 "created_at, last_used_at, 0 FROM wamo_cache WHERE key_hash = ?1")
          .bind_blob(1, make_cache_key(URL, {obs_line(i)}))
          .step();
    }
  }
  // Checks the sum that the sizes below depend on: 400 stored lines, 240 rows stored elsewhere, 3
  // with odd key lengths and 7 with shared prefixes. If the data above changes, the group counts
  // must be chosen anew to stay on both sides of half the table.
  ASSERT_EQ(raw().query_text("SELECT max(rowid) FROM wamo_cache"), "650");
  struct Case {
    int count;  // the first lines, each asked for once
    const char* what;
  };
  // 650 rows: 421 groups ask for more than half of them, 321 for less.
  for (const Case& c : {Case{400, "large"}, Case{300, "small"}, Case{600, "all lines"}}) {
    std::vector<std::vector<std::string>> groups(stored.begin(), stored.begin() + c.count);
    for (int i = 0; i < 20; ++i) groups.push_back({obs_line(1000 + i)});
    groups.push_back({"a line never stored"});
    std::vector<std::optional<json>> pieces;
    {
      // The lookup is told the total number of groups at the start, since a single piece does not
      // reveal how much of the table will be asked for. With 421 groups the pieces hold 250 and
      // 171.
      WamoCacheLookup lookup("single", URL, groups.size());
      for (std::size_t start = 0; start < groups.size(); start += 250) {
        std::vector<std::vector<std::string>> piece(groups.begin() + start,
                                                    groups.begin() + std::min(groups.size(), start + 250));
        for (auto& payload : lookup.load(piece)) pieces.push_back(std::move(payload));
      }
    }
    // Answers gathered in pieces must equal those of one call, before they are compared with what
    // was stored.
    ASSERT_EQ(pieces, load_wamo_cache_payloads("single", URL, groups)) << c.what;
    for (int i = 0; i < c.count; ++i) {
      if (i % 3 != 2) {
        EXPECT_EQ(pieces[i], found_payload(obs_line(i))) << c.what << " " << i;
      } else {
        EXPECT_FALSE(pieces[i].has_value()) << c.what << " " << i;
      }
    }
    // The remaining 21 groups are the lines stored as batch and the line never stored.
    for (std::size_t i = c.count; i < pieces.size(); ++i) EXPECT_FALSE(pieces[i].has_value()) << c.what << " " << i;
  }
}

TEST_F(ResponseCacheTest, LookupInPiecesAnswersLikeOneLookupAndReleasesItsSnapshot) {
  std::vector<std::vector<std::string>> groups = store_lines(1500, [](int i) { return i % 4 != 3; });
  const auto whole = load_wamo_cache_payloads("single", URL, groups);

  std::vector<std::optional<json>> pieces;
  {
    WamoCacheLookup lookup("single", URL);
    // 1500 groups in steps of 700 give pieces of 700, 700 and 100, so the last one is short and
    // its end has to be clamped to the size of the list.
    for (std::size_t start = 0; start < groups.size(); start += 700) {
      std::vector<std::vector<std::string>> piece(groups.begin() + start,
                                                  groups.begin() + std::min(groups.size(), start + 700));
      for (auto& payload : lookup.load(piece)) pieces.push_back(std::move(payload));
    }
    // A second lookup works while the first is still open, and its other kind finds nothing for a
    // line that is stored as single.
    EXPECT_TRUE(WamoCacheLookup("batch", URL).load({{obs_line(0)}}).front() == std::nullopt);
  }
  ASSERT_EQ(pieces.size(), whole.size());
  for (std::size_t i = 0; i < whole.size(); ++i) {
    EXPECT_EQ(pieces[i].has_value(), i % 4 != 3) << i;
    EXPECT_EQ(pieces[i], whole[i]) << i;
  }
  // With the lookup gone, a store goes through at once.
  const auto started = std::chrono::steady_clock::now();
  save_wamo_cache_payload("single", URL, {obs_line(3)}, found_payload(obs_line(3)));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_TRUE(load_wamo_cache_payload("single", URL, {obs_line(3)}).has_value());
}

TEST_F(ResponseCacheTest, LookupAnnouncedAsLargeAnswersLikeASmallOne) {
  std::vector<std::vector<std::string>> groups = store_lines(300, [](int i) { return i % 5 != 0; });
  const auto small = load_wamo_cache_payloads("single", URL, groups);
  // Announced as large, the lookup reads the file through a mapping.
  WamoCacheLookup large("single", URL, CACHE_MAP_MIN_GROUPS);
  EXPECT_EQ(large.load(groups), small);
  EXPECT_EQ(large.load({groups[1], groups[0]}), (std::vector<std::optional<json>>{small[1], std::nullopt}));
}

// A run keeps one lookup for all its batches and lets its snapshot go
// whenever it stores answers. The next piece must see every row as it is now:
// rows stored meanwhile (which the row directory of the first snapshot does
// not know), a row moved to another rowid, a row removed.
TEST_F(ResponseCacheTest, LookupReleasingItsSnapshotSeesWhatWasStoredMeanwhile) {
  const std::vector<std::vector<std::string>> groups = store_lines(600, [](int i) { return i < 400; });
  WamoCacheLookup lookup("single", URL, groups.size());
  const std::vector<std::vector<std::string>> first(groups.begin(), groups.begin() + 300);
  // These 300 lines lie wholly within the stored 400, so the lookup has read the database and
  // holds a snapshot before anything changes.
  for (const auto& payload : lookup.load(first)) EXPECT_TRUE(payload.has_value());

  // Without this call the stores below would wait for the lock that the lookup's own snapshot
  // holds.
  lookup.release_snapshot();
  // Another process would wait for the read lock just the same.
  store_lines(500, [](int i) { return i >= 400; });
  {
    Database db = raw();
    for (int line : {5, 6}) {
      db.prepare("CREATE TEMP TABLE moved AS SELECT * FROM wamo_cache WHERE key_hash = ?1")
          .bind_blob(1, make_cache_key(URL, {obs_line(line)}))
          .step();
      db.exec("DELETE FROM wamo_cache WHERE key_hash IN (SELECT key_hash FROM moved)");
      if (line == 5) db.exec("INSERT INTO wamo_cache SELECT * FROM moved");
      db.exec("DROP TABLE moved");
    }
  }

  const auto found = lookup.load(groups);
  ASSERT_EQ(found.size(), groups.size());
  for (int i = 0; i < 600; ++i) {
    if (i < 500 && i != 6) {
      EXPECT_EQ(found[i], found_payload(obs_line(i))) << i;
    } else {
      EXPECT_FALSE(found[i].has_value()) << i;
    }
  }
}

TEST_F(ResponseCacheTest, LookupReadsTheDatabaseTheSettingsNameForEachPiece) {
  store_lines(1, [](int) { return true; });
  WamoCacheLookup lookup("single", URL);
  EXPECT_TRUE(lookup.load({{obs_line(0)}}).front().has_value());

  configure_wamo_cache((dir_ / "other.sqlite").string());
  store_lines(2, [](int i) { return i == 1; });
  EXPECT_EQ(lookup.load({{obs_line(0)}, {obs_line(1)}}),
            (std::vector<std::optional<json>>{std::nullopt, found_payload(obs_line(1))}));
}

TEST_F(ResponseCacheTest, StreamsOfBothDeflateCodeKindsReadBackInAnyOrder) {
  // Short texts pack with deflate's built-in code, long ones with a code of
  // their own; one lookup unpacks both kinds alternately.
  std::vector<WamoCacheEntry> entries;
  std::vector<std::vector<std::string>> groups;
  // Even numbers give full lines and odd ones very short texts; every third answer is the small
  // not_found form. This mixes the two code kinds in requests and in answers.
  for (int i = 0; i < 600; ++i) {
    std::string line = i % 2 == 0 ? obs_line(i) : "x" + std::to_string(i);
    json payload = i % 3 == 0 ? json{{"not_found", json::array({line})}} : found_payload(line);
    entries.push_back({{line}, payload});
    groups.push_back({line});
  }
  save_wamo_cache_payloads("single", URL, entries);

  std::set<int> kinds;
  Database db = raw();
  Statement rows = db.prepare("SELECT request_json_z, response_json_z FROM wamo_cache");
  while (rows.step()) {
    // Byte 2 is the first one after the two-byte zlib header. Its lowest bit marks the last block
    // and the next two give the block type: 1 for the built-in code, 2 for a code of its own. Low
    // bits 101, for instance, give type 2.
    for (int column : {0, 1}) kinds.insert((static_cast<unsigned char>(rows.column_blob(column)[2]) >> 1) & 3);
  }
  // The reads below prove something only if both types really occur in the table.
  ASSERT_EQ(kinds, (std::set<int>{1, 2}));

  // Reads back once with a group for every row and once with just seven, so that both a large and
  // a small lookup meet both kinds.
  for (std::size_t size : {groups.size(), std::size_t{7}}) {
    std::vector<std::vector<std::string>> asked(groups.begin(), groups.begin() + size);
    auto found = load_wamo_cache_payloads("single", URL, asked);
    for (std::size_t i = 0; i < size; ++i) EXPECT_EQ(found[i], entries[i].payload) << i;
  }
}

TEST_F(ResponseCacheTest, LookupHandsEachFoundPayloadToTheSinkOnce) {
  std::vector<std::vector<std::string>> groups = store_lines(900, [](int i) { return i % 3 != 2; });
  groups.push_back({obs_line(0)});  // a repeated line is handed over for each of its groups
  groups.push_back({obs_line(7)});  // this group's sink fails

  std::mutex guard;
  std::map<std::size_t, json> taken;
  // The sink takes ownership of the payload, and the mutex is needed because it may be called from
  // several threads. The result has one flag per group, set where a payload was found and the sink
  // accepted it.
  std::vector<char> found = WamoCacheLookup("single", URL).load_each(groups, [&](std::size_t group, json&& payload) {
    if (group == 901) throw std::runtime_error("sink refused");
    std::lock_guard lock(guard);
    // emplace refuses an index that is already present, which exposes a group handed over twice.
    EXPECT_TRUE(taken.emplace(group, std::move(payload)).second) << "twice: " << group;
  });

  ASSERT_EQ(found.size(), groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const bool stored = i < 900 ? i % 3 != 2 : i == 900;
    EXPECT_EQ(found[i] != 0, stored) << i;
    EXPECT_EQ(taken.count(i), stored ? 1u : 0u) << i;
    if (stored) {
      EXPECT_EQ(taken[i], found_payload(groups[i].front())) << i;
    }
  }
  // Another group of the same key as the failed one is unaffected.
  EXPECT_TRUE(found[7]);
}

TEST_F(ResponseCacheTest, BulkStoreWritesTheSameRowsAsSingleStores) {
  ScopedClockOverride clock([] { return UtcTime(std::chrono::sys_days(std::chrono::year{2025} / 3 / 1)); });
  std::vector<WamoCacheEntry> entries = {{{obs_line(1)}, found_payload(obs_line(1))},
                                         {{obs_line(2)}, json::object({{"malformed", json::array({1})}})},
                                         {{obs_line(3)}, json::array()},
                                         {{obs_line(1)}, json::object({{"not_found", json::array({1})}})}};
  // Gives the rows as text in key order, so the order of insertion does not matter. The binary
  // columns are turned to hex, and the connection is closed on return, before the file is removed.
  auto dump_rows = [&] {
    Database db = raw();
    Statement rows = db.prepare("SELECT hex(key_hash), kind, line_count, hex(request_json_z), hex(response_json_z), "
                                "response_status, created_at, last_used_at FROM wamo_cache ORDER BY key_hash");
    std::vector<std::string> out;
    while (rows.step()) {
      std::string text;
      for (int c = 0; c < 8; ++c) text += std::string(rows.column_text(c)) + "|";
      out.push_back(text);
    }
    return out;
  };
  save_wamo_cache_payloads("single", URL, entries);
  auto bulk = dump_rows();
  // The single stores must start from an empty database; otherwise they would only update the rows
  // left by the bulk store.
  fs::remove(db_path_);
  for (const auto& entry : entries) save_wamo_cache_payload("single", URL, entry.lines, entry.payload);
  EXPECT_EQ(dump_rows(), bulk);
  EXPECT_EQ(bulk.size(), 2u);
}

TEST_F(ResponseCacheTest, DisabledCacheNeitherReadsNorWrites) {
  std::string line = obs_line(4);
  save_wamo_cache_payload("single", URL, {line}, found_payload(line));
  // Switching off hides the stored row without deleting it: it is found again once the cache is
  // back on. The store made in between is dropped, not held back for later.
  configure_wamo_cache(std::nullopt, false);
  EXPECT_FALSE(load_wamo_cache_payload("single", URL, {line}).has_value());
  save_wamo_cache_payload("single", URL, {obs_line(5)}, found_payload(obs_line(5)));
  configure_wamo_cache(std::nullopt, true);
  EXPECT_TRUE(load_wamo_cache_payload("single", URL, {line}).has_value());
  EXPECT_FALSE(load_wamo_cache_payload("single", URL, {obs_line(5)}).has_value());
}

TEST_F(ResponseCacheTest, SidecarFileBlocksTheCache) {
  std::string line = obs_line(6);
  save_wamo_cache_payload("single", URL, {line}, found_payload(line));
  fs::path wal = db_path_;
  // Appending with += adds the ending to the file name itself, where / would make a new path
  // component.
  wal += "-wal";
  // An empty file is enough, since its existence is what blocks the cache.
  std::ofstream(wal) << "";

  EXPECT_FALSE(load_wamo_cache_payload("single", URL, {line}).has_value());
  save_wamo_cache_payload("single", URL, {obs_line(7)}, found_payload(obs_line(7)));
  json info = get_wamo_cache_info();
  EXPECT_EQ(info["write_allowed"], false);
  EXPECT_EQ(info["blocked_reason"], "blocked because old SQLite sidecar file exists: " + wal.string());
  EXPECT_EQ(info["sidecars"], json::array({wal.string()}));
  // One row is stored, yet the count is 0: a blocked database is not read for the information
  // either.
  EXPECT_EQ(info["entries"], 0);

  fs::remove(wal);
  // Once the file is gone the earlier row is readable again, and the store attempted while blocked
  // has left no trace.
  EXPECT_TRUE(load_wamo_cache_payload("single", URL, {line}).has_value());
  EXPECT_FALSE(load_wamo_cache_payload("single", URL, {obs_line(7)}).has_value());
}

// What a run says of its cache, and what the cache information says of it,
// agree: a file that is not the cache's database is no cache to write to.
TEST_F(ResponseCacheTest, DamagedOrBlockedCacheIsNamedAndNotWritable) {
  fs::path wal = db_path_;
  wal += "-wal";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string problem;
    bool write_allowed;
    std::string error;
  };
  // The cases run in this order on one path, and each starts from the state the one before it
  // left: the table_missing step removes the damaged file, and the disabled step removes the
  // sidecar. Reordering them changes what they test.
  const Case cases[] = {
      {"no_file_yet", [] {}, "", true, ""},
      {"good_file", [&] { save_wamo_cache_payload("single", URL, {obs_line(1)}, found_payload(obs_line(1))); }, "",
       true, ""},
      {"not_a_database",
       [&] {
         fs::create_directories(db_path_.parent_path());
         std::ofstream(db_path_, std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
       },
       "file is not a database", false, "file is not a database"},
      {"table_missing",
       [&] {
         fs::remove(db_path_);
         // A valid database that lacks the cache's table. The connection closes when the lambda
         // returns, so it is not in the way of the checks.
         Database db(db_path_, Database::Mode::kReadWriteCreate, 30000);
         db.exec("CREATE TABLE other (x)");
       },
       "no such table: wamo_cache", false, "no such table: wamo_cache"},
      {"sidecar", [&] { std::ofstream(wal) << ""; },
       "blocked because old SQLite sidecar file exists: " + wal.string(), false, ""},
      {"disabled",
       [&] {
         fs::remove(wal);
         std::ofstream(db_path_, std::ios::binary | std::ios::trunc) << "garbage";
         // A disabled cache reports no problem of its own, because a run would not use it; the
         // information still names the damage in the file.
         configure_wamo_cache(std::nullopt, false);
       },
       "", false, "file is not a database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    EXPECT_EQ(wamo_cache_problem(), c.problem);
    const json info = get_wamo_cache_info();
    EXPECT_EQ(info["write_allowed"], c.write_allowed);
    // The sidecar case expects an empty text here: being blocked is reported through
    // wamo_cache_problem and is not an error of the file.
    EXPECT_EQ(info.value("error", std::string()), c.error);
  }
}

TEST_F(ResponseCacheTest, CacheOnlyMissMessages) {
  std::string path = db_path_.string();
  // Outside cache-only mode the call lets a miss pass, although nothing has been stored.
  EXPECT_NO_THROW(require_wamo_cache_or_raise("single", URL, {obs_line(1)}));
  configure_wamo_cache(std::nullopt, std::nullopt, true);
  struct Case {
    std::function<void()> arrange;
    std::string message;
  };
  fs::path shm = db_path_;
  shm += "-shm";
  // The steps add up: the cache is a plain miss first, is then switched off, and is switched on
  // again with a sidecar beside it. The message gives the kind, the number of lines and the path,
  // and adds a reason when the cache could not be asked at all.
  std::vector<Case> cases = {
      {[] {}, "WAMO cache miss (batch, 2 line(s)): " + path},
      {[] { configure_wamo_cache(std::nullopt, false); },
       "WAMO cache unavailable (batch, 2 line(s)): " + path + "; cache is disabled"},
      {[&] {
         configure_wamo_cache(std::nullopt, true);
         // Nothing has been stored in this test, so the folder for the sidecar has to be made
         // first.
         fs::create_directories(db_path_.parent_path());
         std::ofstream(shm) << "";
       },
       "WAMO cache unavailable (batch, 2 line(s)): " + path +
           "; blocked because old SQLite sidecar file exists: " + shm.string()},
  };
  for (const Case& c : cases) {
    c.arrange();
    try {
      require_wamo_cache_or_raise("batch", URL, {obs_line(1), obs_line(2)});
      // Reached only when no exception came, which would otherwise pass unnoticed.
      ADD_FAILURE() << "expected a miss: " << c.message;
    } catch (const WamoCacheOnlyMiss& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST_F(ResponseCacheTest, InfoCountsEntriesByKind) {
  // Before the first store the file is absent, but the cache counts as writable because it can
  // still be created, and no error is reported.
  json empty = get_wamo_cache_info();
  EXPECT_EQ(empty["path"], db_path_.string());
  EXPECT_EQ(empty["exists"], false);
  EXPECT_EQ(empty["bytes"], 0);
  EXPECT_EQ(empty["enabled"], true);
  EXPECT_EQ(empty["cache_only"], false);
  EXPECT_EQ(empty["write_allowed"], true);
  EXPECT_EQ(empty["blocked_reason"], "");
  EXPECT_EQ(empty["sidecars"], json::array());
  EXPECT_THAT(empty["drive_type"].get<std::string>(), StartsWith("type-"));
  EXPECT_NE(empty["drive_type"], "type-unknown");
  EXPECT_FALSE(empty.contains("error"));

  save_wamo_cache_payload("single", URL, {obs_line(1)}, found_payload(obs_line(1)));
  save_wamo_cache_payload("single", URL, {obs_line(2)}, found_payload(obs_line(2)));
  // An empty object is a valid answer and gets a row, unlike an array.
  save_wamo_cache_payload("batch", URL, {obs_line(1), obs_line(2)}, json::object());
  json info = get_wamo_cache_info();
  EXPECT_EQ(info["exists"], true);
  EXPECT_GT(info["bytes"].get<std::int64_t>(), 0);
  EXPECT_EQ(info["entries"], 3);
  EXPECT_EQ(info["single_entries"], 2);
  EXPECT_EQ(info["batch_entries"], 1);
  EXPECT_EQ(info["hits"], 0);

  // Rows the system never writes itself (another kind, hits counted by another
  // tool) are counted too, in a database created before the count indexes.
  {
    Database db = raw();
    // Dropping both indexes imitates an older database; the counts have to come out right without
    // them.
    db.exec("DROP INDEX idx_wamo_cache_not_single");
    db.exec("DROP INDEX idx_wamo_cache_hits");
    db.exec("UPDATE wamo_cache SET hit_count = 5 WHERE kind = 'batch'");
    // The copy has the kind 'other' and 2 hits. It counts towards the entries but is neither
    // single nor batch: 4 entries are 2 single, 1 batch and this one. The hits are 5 + 2 = 7.
    db.exec("INSERT INTO wamo_cache (key_hash, schema_version, api_version, api_url, kind, line_count, "
            "request_json_z, response_json_z, response_status, created_at, last_used_at, hit_count) "
            "SELECT x'00', schema_version, api_version, api_url, 'other', line_count, "
            "request_json_z, response_json_z, response_status, created_at, last_used_at, 2 FROM wamo_cache "
            "WHERE kind = 'batch'");
  }
  for (bool with_indexes : {false, true}) {
    // The store in the second round also brings the missing indexes back, so the same counts are
    // taken first without and then with them. The round without them has to come first.
    if (with_indexes) save_wamo_cache_payload("single", URL, {obs_line(3)}, found_payload(obs_line(3)));
    json counted = get_wamo_cache_info();
    EXPECT_EQ(counted["entries"], with_indexes ? 5 : 4);
    EXPECT_EQ(counted["single_entries"], with_indexes ? 3 : 2);
    EXPECT_EQ(counted["batch_entries"], 1);
    EXPECT_EQ(counted["hits"], 7);
  }
  EXPECT_EQ(raw().query_text("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                             "('idx_wamo_cache_not_single', 'idx_wamo_cache_hits')"),
            "2");

  std::ofstream(db_path_, std::ios::trunc) << "this is not a database at all, just some text to make it long";
  // With the file overwritten by text, the information names an error, while a load just misses
  // instead of throwing.
  EXPECT_TRUE(get_wamo_cache_info().contains("error"));
  EXPECT_FALSE(load_wamo_cache_payload("single", URL, {obs_line(1)}).has_value());
}

// Small lookups decode on the calling thread, large ones on worker threads too:
// a damaged row must cost only its own group either way.
class DamagedRowLookup : public ResponseCacheTest, public ::testing::WithParamInterface<int> {};

TEST_P(DamagedRowLookup, CostsOnlyItsOwnGroup) {
  const int count = GetParam();
  std::vector<WamoCacheEntry> entries;
  std::vector<std::vector<std::string>> groups;
  for (int i = 0; i < count; ++i) {
    entries.push_back({{obs_line(i)}, found_payload(obs_line(i))});
    groups.push_back({obs_line(i)});
  }
  save_wamo_cache_payloads("single", URL, entries);
  {
    Database db = raw();
    db.prepare("UPDATE wamo_cache SET response_json_z = ?1 WHERE key_hash = ?2")
        .bind_blob(1, "garbage")
        .bind_blob(2, make_cache_key(URL, {obs_line(1)}))
        .step();
    db.prepare("UPDATE wamo_cache SET request_json_z = ?1 WHERE key_hash = ?2")
        .bind_blob(1, _pack_cache_json(json::array({"another line"})))
        .bind_blob(2, make_cache_key(URL, {obs_line(2)}))
        .step();
    // Not damaged: the same request as another JSON writer writes it.
    const std::string spaced = "[ \"" + normalize_obs80_for_cache(obs_line(3)) + "\" ]";
    uLongf size = compressBound(spaced.size());
    std::string packed(size, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(spaced.data()),
                        spaced.size(), 6),
              Z_OK);
    packed.resize(size);
    db.prepare("UPDATE wamo_cache SET request_json_z = ?1 WHERE key_hash = ?2")
        .bind_blob(1, packed)
        .bind_blob(2, make_cache_key(URL, {obs_line(3)}))
        .step();
  }
  auto found = load_wamo_cache_payloads("single", URL, groups);
  ASSERT_EQ(found.size(), static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (i == 1 || i == 2) {
      EXPECT_FALSE(found[i].has_value()) << i;
    } else {
      EXPECT_EQ(found[i], found_payload(obs_line(i))) << i;
    }
  }
}

// Four groups are the fewest that contain the three altered rows and an untouched one.
INSTANTIATE_TEST_SUITE_P(SmallAndLargeLookups, DamagedRowLookup, ::testing::Values(4, 700));

TEST_F(ResponseCacheTest, SettingsMayChangeWhileAnotherThreadReadsThem) {
  std::atomic<bool> stop = false;
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) {
      // Alternates a long and a short path. The long one does not fit a string's internal buffer,
      // so replacing it frees memory that an unguarded reader could still be copying from.
      configure_wamo_cache(i % 2 ? "/a/path/that/is/long/enough/to/allocate.sqlite" : "/b.sqlite", i % 2 == 0,
                           i % 3 == 0);
    }
  });
  for (int i = 0; i < 20000; ++i) {
    fs::path p = get_wamo_cache_db_path();
    // A read must yield one whole path: either of the writer's two, or the one from SetUp as long
    // as the writer has not started.
    ASSERT_TRUE(p == "/a/path/that/is/long/enough/to/allocate.sqlite" || p == "/b.sqlite" || p == db_path_) << p;
    (void)is_wamo_cache_enabled();
    (void)is_wamo_cache_only();
  }
  stop = true;
  // The thread uses the local flag and the shared settings, so it has to end before the test
  // returns and TearDown resets them.
  writer.join();
}

// Exits the child without running the parent's test machinery.
[[noreturn]] void child_exit(bool ok) { ::_exit(ok ? 0 : 1); }

// Returns the raw wait status, not the exit code: 0 means a normal exit with code 0, and a death
// by signal has to be read with the WIF macros.
int wait_for(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST_F(ResponseCacheTest, TwoProcessesStoreIntoOneDatabaseAtOnce) {
  constexpr int PER_PROCESS = 100;
  save_wamo_cache_payload("single", URL, {obs_line(99999)}, json::object());  // creates the schema
  std::vector<pid_t> children;
  for (int p = 0; p < 2; ++p) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0; i < PER_PROCESS; ++i) {
        // Gives the processes separate ranges, 0 to 99 and 100 to 199, so they compete for the
        // database but not for rows.
        int n = p * PER_PROCESS + i;
        if (i % 10 == 0) {
          std::vector<WamoCacheEntry> bulk;
          // Bulk lines start at 10000 and move in steps of five: n = 110 takes 10550 to 10554.
          // They overlap neither each other nor the single lines.
          for (int k = 0; k < 5; ++k) bulk.push_back({{obs_line(10000 + n * 5 + k)}, found_payload(obs_line(n))});
          save_wamo_cache_payloads("single", URL, bulk);
        }
        save_wamo_cache_payload("single", URL, {obs_line(n)}, found_payload(obs_line(n)));
      }
      // The child must end here, or it would go on with the parent's loop and fork again. Its exit
      // code says that it got through; whether its rows arrived is checked by the parent's lookup.
      child_exit(true);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) EXPECT_EQ(wait_for(pid), 0);

  std::vector<std::vector<std::string>> groups;
  for (int n = 0; n < 2 * PER_PROCESS; ++n) groups.push_back({obs_line(n)});
  auto found = load_wamo_cache_payloads("single", URL, groups);
  for (int n = 0; n < 2 * PER_PROCESS; ++n) EXPECT_EQ(found[n], found_payload(obs_line(n))) << n;
  // 1 row from creating the schema, 200 single rows and 2 * 10 * 5 = 100 bulk rows make 301.
  EXPECT_EQ(get_wamo_cache_info()["entries"], 1 + 2 * PER_PROCESS + 2 * (PER_PROCESS / 10) * 5);
  EXPECT_EQ(raw().query_text("PRAGMA integrity_check"), "ok");
}

TEST_F(ResponseCacheTest, WriterKilledInsideATransactionLeavesADatabaseThatStillWorks) {
  std::vector<WamoCacheEntry> stored;
  for (int i = 0; i < 300; ++i) stored.push_back({{obs_line(i)}, found_payload(obs_line(i))});
  save_wamo_cache_payloads("single", URL, stored);

  // The child sends one byte through this pipe when its changes are made, so the parent kills it
  // inside the transaction and not before or after.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A writer set up like the cache's own, with a tiny page cache so that
    // changed pages reach the database file before the commit.
    try {
      // The connection is opened after the fork, since an SQLite connection must not be carried
      // from one process into another.
      Database db(db_path_, Database::Mode::kReadWrite, 30000);
      db.exec("PRAGMA journal_mode=DELETE");
      db.exec("PRAGMA synchronous=FULL");
      db.exec("PRAGMA cache_size=5");
      Transaction transaction(db, Transaction::Kind::kImmediate);
      // Spoils the answers of the existing rows, so a rollback that misses some of them shows up
      // as wrong payloads and not just as a wrong count.
      db.exec("UPDATE wamo_cache SET response_json_z = randomblob(2000), last_used_at = 'x'");
      Statement insert = db.prepare(
          "INSERT INTO wamo_cache (key_hash, schema_version, api_version, api_url, kind, line_count, request_json_z, "
          "response_json_z, created_at, last_used_at) VALUES (randomblob(32), 1, 'wamo-api-v1', ?1, 'single', 1, "
          "x'00', randomblob(3000), 'x', 'x')");
      for (int i = 0; i < 2000; ++i) {
        insert.bind(1, std::string_view(URL)).step();
        insert.reset();
      }
      // Sent with the transaction still open. The child then sleeps in pause until it is killed.
      char byte = 1;
      if (::write(ready[1], &byte, 1) != 1) child_exit(false);
      ::pause();
    } catch (...) {
      child_exit(false);
    }
    child_exit(false);
  }
  ::close(ready[1]);
  char byte = 0;
  // The parent closed its own writing end above, so a child that dies early makes this read return
  // 0 instead of blocking for good.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  fs::path journal = db_path_;
  journal += "-journal";
  // The rollback journal holds the original pages. Its presence confirms that the writer is in the
  // middle of its changes.
  EXPECT_TRUE(fs::exists(journal));
  ::kill(pid, SIGKILL);
  // SIGKILL leaves the process no chance to roll back or to remove the journal, so the repair is
  // left to whoever opens the database next.
  int status = wait_for(pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  std::vector<std::vector<std::string>> groups;
  for (const auto& entry : stored) groups.push_back(entry.lines);
  // The first access after the kill meets the leftover journal, and SQLite restores the old pages
  // from it. The cache must not treat this file as a blocking sidecar as it does -wal and -shm.
  auto found = load_wamo_cache_payloads("single", URL, groups);
  for (std::size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(found[i], stored[i].payload) << i;
  EXPECT_EQ(raw().query_text("PRAGMA integrity_check"), "ok");
  // None of the 2000 rows inserted by the killed writer may remain.
  EXPECT_EQ(get_wamo_cache_info()["entries"], 300);
  // Reading alone would not show that the dead writer's locks are gone; a new store does.
  save_wamo_cache_payload("single", URL, {obs_line(5000)}, found_payload(obs_line(5000)));
  EXPECT_EQ(load_wamo_cache_payload("single", URL, {obs_line(5000)}), found_payload(obs_line(5000)));
}

}  // namespace
}  // namespace vemora

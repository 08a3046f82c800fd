// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/answer_freshness.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vemora {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

// A full line of 80 characters: the C stands at index 14 and the date, 2005 10 10.39002, follows
// at index 15. The request cases cut or lengthen it to get text that no longer counts as a line,
// so its spacing must stay exact.
const std::string LINE = "29149         C2005 10 10.39002 02 57 12.16 +09 01 47.3          16.5 Vro5016703";
const std::string OBSID = "JueAhg010000566w0100000Te";

// Midnight of the given day plus the time of day. The date has to exist: the calendar conversion
// does not fail on an impossible one but rolls it over, so 2024-02-30 would come out as March 1.
UtcTime at(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0) {
  return UtcTime(std::chrono::sys_days(std::chrono::year{year} / month / day)) + std::chrono::hours(hour) +
         std::chrono::minutes(minute) + std::chrono::seconds(second);
}

json record(const char* status, const char* ref) {
  json item = {{"obs80", LINE}, {"obsid", OBSID}, {"status", status}};
  // A null ref leaves the key present with a JSON null. The branch is needed because a JSON string
  // cannot be built from a null pointer.
  item["ref"] = ref == nullptr ? json(nullptr) : json(ref);
  return item;
}

// WAMO's usual shape: one found entry keyed by the echoed line.
json keyed(std::vector<json> records) {
  // nlohmann reads a braced list of pairs that start with strings as an object, so the innermost
  // braces give {LINE: [records]}. The explicit json::array calls keep the lists around it from
  // being guessed as something else.
  return {{"found", json::array({{{LINE, records}}})}, {"malformed", json::array()}, {"not_found", json::array()}};
}

// With no old observation to settle the matter, the records decide alone: one that is not yet
// published holds back the whole answer, and so does a not_found entry or an error beside
// published ones.
TEST(AnswerFreshness, FinalOnlyWhenEveryRecordIsPublishedOrTheAnswerMalformed) {
  struct Case {
    const char* name;
    json payload;
    bool final;
  };
  // The case of the letter matters: "P" with a reference is final, "p" with the same reference is
  // not. Found entries come in two forms, keyed by a line or as the bare record, and both must be
  // judged alike.
  const std::vector<Case> cases = {
      {"published with a reference", keyed({record("P", "MPS   145016")}), true},
      {"published, reference under another key",
       {{"found", json::array({{{"status", "P"}, {"published_in_mps", "MPS 1"}}})}},
       true},
      {"two records, both published", keyed({record("P", "MPS 1"), record("P", "MPS 2")}), true},
      {"status P without a reference", keyed({record("P", nullptr)}), false},
      {"status P with a blank reference", keyed({record("P", "   ")}), false},
      {"pending", keyed({record("p", nullptr)}), false},
      {"pending, though it names a reference", keyed({record("p", "MPS 1")}), false},
      {"in the ITF", keyed({record("I", nullptr)}), false},
      {"queued: no status letter", keyed({{{"obsid", OBSID}, {"status", nullptr}}}), false},
      {"one of two records pending", keyed({record("P", "MPS 1"), record("p", nullptr)}), false},
      {"malformed", {{"found", json::array()}, {"malformed", json::array({json::array({"x", "note"})})}}, true},
      {"published and malformed together",
       {{"found", json::array({record("P", "MPS 1")})}, {"malformed", json::array({"y"})}},
       true},
      {"not found", {{"found", json::array()}, {"not_found", json::array({LINE})}}, false},
      {"published and not found together",
       {{"found", json::array({record("P", "MPS 1")})}, {"not_found", json::array({"y"})}},
       false},
      {"an error, even beside a published record",
       {{"found", json::array({record("P", "MPS 1")})}, {"error", "busy"}},
       false},
      {"empty answer", json::object(), false},
      {"keyed entry without records", {{"found", json::array({{{LINE, json::array()}}})}}, false},
      {"found entry that is no object", {{"found", json::array({"published"})}}, false},
      {"the answer itself one published record", record("P", "MPS 1"), true},
      {"the answer itself one pending record", record("p", nullptr), false},
      {"not an object", json::array({record("P", "MPS 1")}), false},
  };
  // The first check below passes no observation time, the second one only seven days back, so
  // neither can reach the age rule and both must give the same verdict.
  const UtcTime now = at(2027, 1, 3, 12);
  for (const Case& c : cases) {
    EXPECT_EQ(is_final_answer(c.payload, std::nullopt, now), c.final) << c.name;
    // Observed a week before: still the records decide.
    EXPECT_EQ(is_final_answer(c.payload, now - 7 * 24h, now), c.final) << c.name;
  }
}

// Age replaces the status letters only if the observation is older than the limit and no record
// shows a recent submission. A record without any submission time does not stand in the way.
TEST(AnswerFreshness, AnswersAboutOldObservationsSubmittedLongAgoAreFinalWhateverTheirLetters) {
  struct Case {
    const char* name;
    std::optional<UtcTime> observed;
    json payload;
    bool final;
  };
  const UtcTime answered = at(2027, 1, 3, 12);
  // One second past the limit, because the comparison is strict: an observation exactly
  // FINAL_OBSERVATION_AGE old is still not final, as a case below checks.
  const UtcTime old = answered - FINAL_OBSERVATION_AGE - 1s;
  // The item is taken by value, so each call changes its own copy and the shared pending and
  // itf_2005 records stay as they are for the other cases.
  auto submitted = [](json item, const char* key, const char* value) {
    item[key] = value;
    return item;
  };
  const json pending = record("p", nullptr);
  const json itf_2005 = submitted(record("I", nullptr), "submission_id", "2005-10-10T11:25:48.001_0000566w");
  // The submission dates are measured against 2027-01-03 12:00: 2026-01-02T11:00 lies 366 days and
  // an hour back and passes, 2026-12-27T08:00 only a week back and does not. In the block case a
  // single recent record outweighs the one from 2005. Not-found, empty and error answers stay open
  // at any age.
  const std::vector<Case> cases = {
      {"pending, no submission time", old, keyed({pending}), true},
      {"in the ITF since 2005", old, keyed({itf_2005}), true},
      {"unknown letter, submitted a year and a day before", old,
       keyed({submitted(record("X", nullptr), "submitted_at", "2026-01-02T11:00:00Z")}), true},
      {"a precovery submitted last week", old,
       keyed({submitted(pending, "submission_id", "2026-12-27T08:00:00.000_0000Vm0a")}), false},
      {"its block submitted last week", old,
       keyed({itf_2005, submitted(pending, "submission_block_id", "2026-12-27T08:00:00.000_0000Vm0a_01")}), false},
      {"not found", old, {{"not_found", json::array({LINE})}}, false},
      {"empty", old, json::object(), false},
      {"an error", old, {{"error", "HTTP 503"}, {"found", json::array({itf_2005})}}, false},
      {"observed exactly the age before", answered - FINAL_OBSERVATION_AGE, keyed({itf_2005}), false},
      {"observed 300 days before", answered - 300 * 24h, keyed({itf_2005}), false},
      {"observation time unknown", std::nullopt, keyed({itf_2005}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_final_answer(c.payload, c.observed, answered), c.final) << c.name;
}

// The result is the start of the observation day, with the day's fraction dropped: 2005 10
// 10.39002 gives 2005-10-10 00:00.
TEST(AnswerFreshness, ObservationTimeOfARequestIsItsLatestLineOrNone) {
  const std::string older = "     K14A00A  C2014 01 01.26257 05 32 35.55 +13 59 45.0          19.1 Vq~0yn5G96";
  // February 29 exists in 2024 but not in 2023, so this line has a time and bad_day, alike in
  // form, has none.
  const std::string leap_day = "     K24D00A  C2024 02 29.26257 05 32 35.55 +13 59 45.0          19.1 Vq~0yn5G96";
  const std::string bad_day = "     K23B00A  C2023 02 29.26257 05 32 35.55 +13 59 45.0          19.1 Vq~0yn5G96";
  struct Case {
    std::vector<std::string> lines;
    std::optional<UtcTime> expected;
  };
  // The latest date wins in either order of the lines. One entry without a date, such as an obsid,
  // leaves the whole request without a time, even beside a valid line; so does an empty request.
  const std::vector<Case> cases = {
      {{LINE}, at(2005, 10, 10)},
      // Stored trimmed: an unnumbered line has lost its leading blanks.
      {{older.substr(5)}, at(2014, 1, 1)},
      {{older}, at(2014, 1, 1)},
      {{older, leap_day}, at(2024, 2, 29)},
      {{leap_day, older}, at(2024, 2, 29)},
      {{OBSID}, std::nullopt},
      {{"5T0D452 703"}, std::nullopt},
      {{"2025-11-13T20:31:07.318_0000Vm0a"}, std::nullopt},
      {{LINE, OBSID}, std::nullopt},
      {{bad_day}, std::nullopt},
      {{LINE + " "}, std::nullopt},
      {{LINE.substr(13)}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(request_observation_time(c.lines), c.expected) << ::testing::PrintToString(c.lines);
}

TEST(AnswerFreshness, FinalAlwaysServedOthersOnlyWhileYoungerThanTheLimit) {
  struct Case {
    bool final;
    std::optional<UtcTime> stored;
    std::chrono::seconds max_age;
    CacheFreshness expected;
  };
  const UtcTime now = at(2027, 1, 3, 12);
  // The age must be strictly below the limit: stored 12h ago with a 12h limit is stale, one second
  // less is fresh. A limit of zero therefore makes an answer stored this instant stale, while one
  // stamped an hour ahead has an age of -1h and counts as fresh. Final answers need no stored time
  // at all.
  const std::vector<Case> cases = {
      {true, now - 10 * 365 * 24h, 12h, CacheFreshness::kFinal},
      {true, std::nullopt, 0s, CacheFreshness::kFinal},
      {false, now - 11h, 12h, CacheFreshness::kFresh},
      {false, now - 12h + 1s, 12h, CacheFreshness::kFresh},
      {false, now - 12h, 12h, CacheFreshness::kStale},
      {false, now - 13h, 12h, CacheFreshness::kStale},
      {false, now, 0s, CacheFreshness::kStale},
      {false, now + 1h, 0s, CacheFreshness::kFresh},
      {false, std::nullopt, 12h, CacheFreshness::kStale},
  };
  for (const Case& c : cases) {
    // The message is built only on failure, and stored may be empty then, so it is tested before
    // it is dereferenced.
    EXPECT_EQ(cache_freshness(c.final, c.stored, now, c.max_age), c.expected)
        << c.final << " " << (c.stored ? format_cache_time(*c.stored) : "none") << " " << c.max_age.count();
  }
}

TEST(AnswerFreshness, CacheTimesAreWrittenAsStoredAndReadInTheirUsualForms) {
  // The fraction is cut, not rounded: 56.999999 seconds are written as 56.
  EXPECT_EQ(format_cache_time(at(2024, 1, 15, 12, 34, 56) + 999999us), "2024-01-15T12:34:56+00:00");
  struct Case {
    const char* text;
    std::optional<UtcTime> expected;
  };
  // An offset is taken off to reach UTC: 14:34:56+02:00 and 10:04:56-02:30 are both 12:34:56. A
  // time without a zone is read as UTC and a fraction is dropped, but a point without digits, an
  // offset without its colon, or hour 24 gives no time.
  const std::vector<Case> cases = {
      {"2024-01-15T12:34:56+00:00", at(2024, 1, 15, 12, 34, 56)},
      {"2024-01-15T12:34:56Z", at(2024, 1, 15, 12, 34, 56)},
      {"2024-01-15 12:34:56", at(2024, 1, 15, 12, 34, 56)},
      {"2024-01-15T12:34:56.123456+00:00", at(2024, 1, 15, 12, 34, 56)},
      {"2024-01-15T14:34:56+02:00", at(2024, 1, 15, 12, 34, 56)},
      {"2024-01-15T10:04:56-02:30", at(2024, 1, 15, 12, 34, 56)},
      {"2024-02-30T12:34:56+00:00", std::nullopt},
      {"2024-01-15T24:00:00+00:00", std::nullopt},
      {"2024-01-15T12:34:56+0000", std::nullopt},
      {"2024-01-15T12:34:56.+00:00", std::nullopt},
      {"2024-01-15", std::nullopt},
      {"x", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_cache_time(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace vemora

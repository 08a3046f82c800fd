// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/answer_freshness.h"

#include <cstdio>

#include "base/ascii_text.h"
#include "engine/cache/response_cache.h"

namespace vemora {
namespace {

using nlohmann::json;

// Keys that make an object one record rather than a container of records,
// as the decoder tells them apart.
bool is_record(const json& object) {
  for (const char* key : {"status", "submission_id", "obs80", "ref", "iau_desig", "station"}) {
    if (object.contains(key)) return true;
  }
  return false;
}

// Calls leaf(record) for every record of an entry list in the shapes WAMO
// answers with (a list, one record, an object keyed by echoed lines); stops
// and answers false as soon as leaf does.
template <typename Leaf>
bool each_record(const json& value, const Leaf& leaf) {
  if (value.is_null()) return true;
  if (value.is_array()) {
    for (const json& element : value) {
      if (!each_record(element, leaf)) return false;
    }
    return true;
  }
  if (value.is_object() && !is_record(value)) {
    for (const auto& [key, element] : value.items()) {
      (void)key;
      if (!each_record(element, leaf)) return false;
    }
    return true;
  }
  return leaf(value);
}

std::string_view field(const json& record, const char* key) {
  const auto it = record.find(key);
  if (it == record.end() || !it->is_string()) return {};
  return ascii::trim_space(it->get_ref<const std::string&>());
}

bool is_published(const json& record) {
  if (!record.is_object() || field(record, "status") != "P") return false;
  for (const char* key : {"ref", "published_in_mps", "published_mps", "mps_id", "mps"}) {
    if (!field(record, key).empty()) return true;
  }
  return false;
}

int digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!ascii::is_digit(text[i])) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::optional<UtcTime> day_of(int year, int month, int day) {
  const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok()) return std::nullopt;
  return UtcTime(std::chrono::sys_days(date));
}

// Columns 16-25 of an obs80 line: "YYYY MM DD". Request lines are stored
// trimmed, and an unnumbered observation starts with blanks: the columns
// are counted back from the station code at the end.
std::optional<UtcTime> observation_day(std::string_view line) {
  constexpr std::size_t WIDTH = 80;
  if (line.size() > WIDTH || line.size() < WIDTH - 12) return std::nullopt;
  const std::size_t blanks = WIDTH - line.size();
  const std::string_view date = line.substr(15 - blanks, 10);
  if (date[4] != ' ' || date[7] != ' ') return std::nullopt;
  const int year = digits(date, 0, 4);
  const int month = digits(date, 5, 2);
  const int day = digits(date, 8, 2);
  if (year < 0 || month < 1 || day < 1) return std::nullopt;
  return day_of(year, month, day);
}

// When a record was submitted, from the stamp its submission fields begin
// with ("2005-10-10T11:25:48.001_0000566w"); none when none is readable.
std::optional<UtcTime> submission_time(const json& record) {
  if (!record.is_object()) return std::nullopt;
  for (const char* key : {"submitted_at", "submitted", "submission_time", "submission_id", "submission_block_id"}) {
    const std::string_view text = field(record, key);
    if (text.size() < 19) continue;
    if (const std::optional<UtcTime> time = parse_cache_time(text.substr(0, 19))) return time;
  }
  return std::nullopt;
}

}  // namespace

bool is_final_answer(const json& payload, std::optional<UtcTime> observed_at, UtcTime answered_at) {
  if (!payload.is_object() || _response_status(payload) == "error") return false;
  // Submitted after this, a record may still be on its way through the MPC.
  const UtcTime settled_before = answered_at - FINAL_OBSERVATION_AGE;
  std::size_t records = 0;
  bool all_published = true;
  bool recently_submitted = false;
  const auto found = [&](const json& record) {
    ++records;
    all_published = all_published && is_published(record);
    const std::optional<UtcTime> submitted = submission_time(record);
    recently_submitted = recently_submitted || (submitted && *submitted >= settled_before);
    return true;
  };
  const auto malformed = [&records](const json&) {
    ++records;
    return true;
  };
  const auto open = [](const json&) { return false; };
  const auto holds = [&payload](const char* kind, const auto& leaf) {
    const auto it = payload.find(kind);
    return it == payload.end() || each_record(*it, leaf);
  };
  if (!holds("found", found) || !holds("malformed", malformed) || !holds("not_found", open)) return false;
  if (records == 0) {
    // An answer that is itself one record, as the decoder reads it.
    bool one_record = false;
    for (const char* key : {"submission_id", "status", "status_code"}) one_record = one_record || payload.contains(key);
    if (!one_record) return false;
    found(payload);
  }
  if (all_published) return true;
  // Old observations submitted long ago: what the MPC has not settled by
  // then stays as it is, whatever its letters say.
  return observed_at && *observed_at < settled_before && !recently_submitted;
}

std::optional<UtcTime> request_observation_time(const std::vector<std::string>& lines) {
  std::optional<UtcTime> latest;
  for (const std::string& line : lines) {
    const std::optional<UtcTime> day = observation_day(line);
    if (!day) return std::nullopt;
    if (!latest || *day > *latest) latest = day;
  }
  return latest;
}

CacheFreshness cache_freshness(bool final, std::optional<UtcTime> stored_at, UtcTime now,
                               std::chrono::seconds max_age) {
  if (final) return CacheFreshness::kFinal;
  if (stored_at && now - *stored_at < max_age) return CacheFreshness::kFresh;
  return CacheFreshness::kStale;
}

std::string hours_text(std::chrono::seconds duration) {
  const long long minutes = std::chrono::duration_cast<std::chrono::minutes>(duration).count();
  if (minutes % 60 == 0) return std::to_string(minutes / 60);
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(minutes) / 60.0);
  std::string hours = text;
  while (hours.back() == '0') hours.pop_back();
  return hours;
}

std::string format_cache_time(UtcTime time) {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
  const auto day = std::chrono::floor<std::chrono::days>(seconds);
  const std::chrono::year_month_day date(day);
  const std::chrono::hh_mm_ss clock(seconds - day);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d+00:00", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

std::optional<UtcTime> parse_cache_time(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SS, at fixed places.
  if (text.size() < 19 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
  const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
  if (year < 0 || month < 1 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 59) {
    return std::nullopt;
  }
  std::optional<UtcTime> time = day_of(year, month, day);
  if (!time) return std::nullopt;
  *time += std::chrono::hours(hour) + std::chrono::minutes(minute) + std::chrono::seconds(second);
  std::string_view rest = text.substr(19);
  if (!rest.empty() && rest.front() == '.') {
    rest.remove_prefix(1);
    std::size_t fraction = 0;
    while (fraction < rest.size() && ascii::is_digit(rest[fraction])) ++fraction;
    if (fraction == 0) return std::nullopt;
    rest.remove_prefix(fraction);
  }
  if (rest.empty() || rest == "Z") return time;
  if (rest.size() != 6 || (rest[0] != '+' && rest[0] != '-') || rest[3] != ':') return std::nullopt;
  const int offset_hours = digits(rest, 1, 2), offset_minutes = digits(rest, 4, 2);
  if (offset_hours < 0 || offset_hours > 23 || offset_minutes < 0 || offset_minutes > 59) return std::nullopt;
  const auto offset = std::chrono::hours(offset_hours) + std::chrono::minutes(offset_minutes);
  return rest[0] == '+' ? *time - offset : *time + offset;
}

}  // namespace vemora

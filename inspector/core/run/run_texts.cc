// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/run/run_texts.h"

#include "base/ascii_text.h"
#include "inspector/core/text/ui_texts.h"

#include <cmath>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

namespace vemora::inspector {
namespace {

// Turns progress events, heartbeats and errors into text for the status and the log.
// _format_progress_message picks a text by event name and language and fills it with values that
// count_value and trim have normalised. progress_log_line instead writes the event's entries as
// JSON, whatever its name.
std::string trim(std::string_view text) { return std::string(ascii::trim_space(text)); }

std::string number_text(double value) {
  // Whole values print without a fraction, 12.0 as 12, and the bound keeps the cast within the
  // range of long long. Others go through the JSON library: 2.5 stays 2.5, while NaN and infinity
  // become null.
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<long long>(value));
  nlohmann::json j = value;
  return j.dump();
}

// A count: missing, empty or unreadable values are 0.
std::string count_value(const ProgressEvent& event, const std::string& key, const std::string& missing) {
  auto it = event.find(key);
  if (it == event.end()) return missing;
  return std::visit(
      [&](const auto& value) -> std::string {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, long long>) {
          return std::to_string(value);
        } else if constexpr (std::is_same_v<T, double>) {
          return number_text(value);
        } else if constexpr (std::is_same_v<T, bool>) {
          return value ? "1" : "0";
        } else if constexpr (std::is_same_v<T, std::string>) {
          const std::string t = trim(value);
          // Text is trimmed but not parsed as a number: " 12 " gives 12, and a blank string counts
          // as missing.
          return t.empty() ? missing : t;
        } else {
          // What remains is a pointer to rows, which counts as their number; a null one counts as
          // missing.
          return value ? std::to_string(value->size()) : missing;
        }
      },
      it->second);
}

}  // namespace

std::string run_text(std::string_view key, std::string_view lang, const std::map<std::string, std::string>& values) {
  return ui_text(lang, "run", key, values);
}

std::string _format_progress_message(const ProgressEvent& event, std::string_view lang) {
  static const std::set<std::string, std::less<>> EVENTS{
      "analysis_start", "postprocess_progress", "analysis_progress", "analysis_done",   "start",
      "batch_start",    "batch_end",            "batch_segment_end", "cache_hit",       "batch_retry_wait",
      "batch_retry",    "batch_split",          "batch_fallback",    "done"};
  const std::string name = progress_event_name(event);
  // The event name doubles as the text key, so a new event needs an entry in EVENTS as well as a
  // text; until then it gets the general message.
  if (EVENTS.find(name) == EVENTS.end()) return run_text("progress_other", lang);
  std::map<std::string, std::string> values;
  for (const char* key : {"rows", "objects", "processed", "object_index", "object_count", "total_lines",
                          "batch_count", "batch_size", "batch_index", "start_line", "end_line", "processed_lines",
                          "size", "attempt", "left_size", "right_size", "matched_count", "error_count"})
    values[key] = count_value(event, key, "0");
  // A missing wait shows as 10 rather than 0, unlike the counts above.
  values["wait_seconds"] = count_value(event, "wait_seconds", "10");
  values["stage"] = trim(progress_text(event, "stage"));
  const std::string scope = trim(progress_text(event, "scope"));
  values["scope"] = scope.empty() ? "cache" : scope;
  values["reason"] = trim(progress_text(event, "reason"));
  // A missing reason leaves a trailing blank, which the status drops.
  return trim(run_text(name, lang, values));
}

std::string heartbeat_text(std::string_view clock, long long result_rows, long long table_rows, std::string_view lang) {
  // One positive count is enough: 0 result rows and 5 table rows still give the text with both
  // numbers.
  if (result_rows > 0 || table_rows > 0) {
    return run_text("heartbeat_rows", lang,
                    {{"time", std::string(clock)},
                     {"R", std::to_string(result_rows)},
                     {"A", std::to_string(table_rows)}});
  }
  return run_text("heartbeat_waiting", lang, {{"time", std::string(clock)}});
}

std::string progress_log_line(long long generation, const ProgressEvent& event) {
  nlohmann::json copy = nlohmann::json::object();
  for (const auto& entry : event) {
    const auto& key = entry.first;
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, ProgressRows>) {
            // Rows are logged as a count, such as "120 rows", so that a large batch does not flood
            // the log.
            copy[key] = v ? std::to_string(v->size()) + " rows" : std::string("rows");
          } else {
            copy[key] = v;
          }
        },
        entry.second);
  }
  std::string name = progress_event_name(event);
  if (name.empty()) name = "progress";
  // Invalid UTF-8 in a value is replaced instead of making dump throw; run_job logs from inside
  // the progress callback, where an exception would pass into the workflow. The indent of -1 keeps
  // the entry on one line.
  return "run#" + std::to_string(generation) + " " + name + ": " +
         copy.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string error_status_line(std::string_view trace) {
  std::string message = trim(trace);
  if (message.empty()) return run_text("unknown_error", "en");
  const std::size_t last = message.find_last_of('\n');
  // Keeps the last line only: "Error\nbad value\n" gives "bad value". The trim above removes the
  // final line break, which would otherwise leave an empty result.
  return last == std::string::npos ? message : trim(std::string_view(message).substr(last + 1));
}

std::string _panel_count_text(long long count, std::string_view singular, std::string_view plural) {
  // Only exactly 1 takes the singular; 0 takes the plural.
  return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

}  // namespace vemora::inspector

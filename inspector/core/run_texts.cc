// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/run_texts.h"

#include <cmath>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

namespace vemora::inspector {
namespace {

// One text in both languages. The pointers refer to string literals, which live as long as the
// program, so entries are never copied or freed. `en` comes first, and the aggregate initialisers
// in the table below rely on that order.
struct TextPair {
  const char* en;
  const char* de;
};

// Builds the table on the first call and hands out the same constant object afterwards, so
// references and iterators into it stay valid until the program ends. The `std::less<>` comparator
// lets run_text look up a string_view without making a std::string first. Both languages of an
// entry have to use placeholder names the caller fills; a name it doesn't fill stays visible with
// its braces.
const std::map<std::string, TextPair, std::less<>>& texts() {
  static const std::map<std::string, TextPair, std::less<>> table{
      {"analysis_start",
       {"WAMO is analyzing local data: {rows} rows, {objects} objects.",
        "WAMO wertet lokale Daten aus: {rows} Zeilen, {objects} Objekte."}},
      {"postprocess_progress",
       {"WAMO prepares local data: {stage} {processed}/{rows}.",
        "WAMO bereitet lokale Daten vor: {stage} {processed}/{rows}."}},
      {"analysis_progress",
       {"WAMO analyzing discovery logic: object {object_index}/{object_count}; rows {rows}.",
        "WAMO analysiert Entdeckerlogik: Objekt {object_index}/{object_count}; Zeilen {rows}."}},
      {"analysis_done",
       {"WAMO analysis finished: {rows} rows; building output.",
        "WAMO-Analyse fertig: {rows} Zeilen; baue Ausgabe auf."}},
      {"start",
       {"WAMO prepared: {total_lines} observations in {batch_count} batches of {batch_size}.",
        "WAMO vorbereitet: {total_lines} Beobachtungen in {batch_count} Blöcken à {batch_size}."}},
      {"batch_start",
       {"WAMO checks cache/online: batch {batch_index}/{batch_count}, observations {start_line}-{end_line} of "
        "{total_lines}.",
        "WAMO prüft Cache/Online: Block {batch_index}/{batch_count}, Beobachtungen {start_line}-{end_line} von "
        "{total_lines}."}},
      {"batch_end",
       {"WAMO batch {batch_index}/{batch_count} done: {processed_lines}/{total_lines} observations processed, "
        "{rows} return rows.",
        "WAMO-Block {batch_index}/{batch_count} fertig: {processed_lines}/{total_lines} Beobachtungen "
        "verarbeitet, {rows} Rückgabezeilen."}},
      {"batch_segment_end",
       {"WAMO segment done: {size} observations in batch {batch_index}/{batch_count} (attempt {attempt}), {rows} "
        "return rows.",
        "WAMO-Segment fertig: {size} Beobachtungen in Block {batch_index}/{batch_count} (Versuch {attempt}), "
        "{rows} Rückgabezeilen."}},
      {"cache_hit",
       {"WAMO cache: {size} observations from cache in batch {batch_index}/{batch_count} ({scope}), {rows} return "
        "rows.",
        "WAMO Cache: {size} Beobachtungen aus Cache in Block {batch_index}/{batch_count} ({scope}), {rows} "
        "Rückgabezeilen."}},
      {"batch_retry_wait",
       {"WAMO waits {wait_seconds}s: batch {batch_index}/{batch_count}, segment {size}, attempt {attempt}/3. "
        "{reason}",
        "WAMO wartet {wait_seconds}s: Block {batch_index}/{batch_count}, Segment {size}, Versuch {attempt}/3. "
        "{reason}"}},
      {"batch_retry",
       {"WAMO retries: batch {batch_index}/{batch_count}, segment {size}, next attempt {attempt}/3. {reason}",
        "WAMO wiederholt: Block {batch_index}/{batch_count}, Segment {size}, nächster Versuch {attempt}/3. "
        "{reason}"}},
      {"batch_split",
       {"WAMO splits batch {batch_index}/{batch_count}: {size} becomes {left_size}+{right_size}. {reason}",
        "WAMO teilt Block {batch_index}/{batch_count}: {size} wird zu {left_size}+{right_size}. {reason}"}},
      {"batch_fallback",
       {"WAMO fallback: batch {batch_index}/{batch_count} falls back to single requests. {reason}",
        "WAMO-Fallback: Block {batch_index}/{batch_count} fällt auf Einzelabfragen zurück. {reason}"}},
      {"done",
       {"WAMO finished: {matched_count} valid returns, {error_count} errors.",
        "WAMO abgeschlossen: {matched_count} gültige Rückgaben, {error_count} Fehler."}},
      {"progress_other", {"WAMO working...", "WAMO arbeitet..."}},
      {"heartbeat_rows",
       {"WAMO is still working: {time}; {R} result rows, {A} table rows in memory.",
        "WAMO arbeitet weiter: {time}; bisher {R} Ergebniszeilen, {A} Tabellenzeilen im Speicher."}},
      {"heartbeat_waiting",
       {"WAMO is still working: {time}; waiting for cache/online response or local analysis.",
        "WAMO arbeitet weiter: {time}; warte auf Cache/Online-Antwort oder lokale Analyse."}},
      {"start_status",
       {"WAMO starting: {U} observations; {I} non-obs80 lines stay visible on the left only.",
        "WAMO startet: {U} Beobachtungen; {I} Nicht-OBS80-Zeilen bleiben nur links sichtbar."}},
      {"already_running", {"WAMO is already running.", "WAMO läuft bereits."}},
      {"unknown_error", {"Unknown WAMO error.", "Unknown WAMO error."}},
      {"partial_result",
       {"Partial result: {n} rows loaded; table will be built after completion.",
        "Zwischenstand: {n} Zeilen geladen; Tabelle wird erst nach Abschluss aufgebaut."}},
      {"output_note",
       {"... WAMO output window shows {n} of {N} rows. The complete original output is available through 'View "
        "WAMO Output'.",
        "... WAMO-Ausgabefenster zeigt {n} von {N} Zeilen. Die vollständige Originalausgabe ist über "
        "'WAMO-Ausgabe anzeigen' verfügbar."}},
      {"output_placeholder",
       {"WAMO data received; building output preview: 0/{K} rows.",
        "WAMO-Daten sind da; Ausgabevorschau wird aufgebaut: 0/{K} Zeilen."}},
      {"large_table",
       {"Large table: initially showing {n} of {N} rows; CSV saves all rows.",
        "Große Tabelle: zeige zunächst {n} von {N} Zeilen; CSV speichert alle Zeilen."}},
      {"building_table",
       {"Building table: {k}/{n} visible rows.", "Tabelle wird aufgebaut: {k}/{n} sichtbare Zeilen."}},
      {"table_visible",
       {"Table visible: {n} of {N} rows. CSV saves all rows.",
        "Tabelle sichtbar: {n} von {N} Zeilen. CSV speichert alle Zeilen."}},
      {"skipped_highlights",
       {"Large table: skipped text highlights in input/WAMO output ({n} rows).",
        "Große Tabelle: Textmarkierungen in Eingabe/WAMO-Ausgabe übersprungen ({n} Zeilen)."}},
      {"future_title", {"OBS80-Zukunftsdaten", "OBS80-Zukunftsdaten"}},
      {"future_text",
       {"OBS80 observations with future dates were logged.\n\nPlease contact the programmer.\n\nFile: {path}",
        "Es wurden OBS80-Beobachtungen mit Datum in der Zukunft protokolliert.\n\nBitte den Programmierer "
        "kontaktieren.\n\nDatei: {path}"}},
      {"all_objects", {"All objects", "Alle Objekte"}},
      {"saved_text", {"File saved: {path}", "Datei gespeichert: {path}"}},
      {"margin_tooltip_start",
       {"Loser distance: for winners, distance to the closest loser; for losers, distance to the winner; !!!/!!/! "
        "mark close losers; click to sort this column.",
        "Verliererdistanz: beim Gewinner Abstand zum knappsten Verlierer, beim Verlierer Abstand zum Winner; "
        "!!!/!!/! markieren knappe Verlierer; Klick sortiert die Spalte."}},
  };
  return table;
}

// Copies `text` to `out` from left to right, replacing each {name} found in `values`. With n=3 and
// N=10, "{n} of {N}" becomes "3 of 10"; names are case-sensitive, so n and N are two different
// placeholders.
std::string fill(std::string text, const std::map<std::string, std::string>& values) {
  std::string out;
  out.reserve(text.size() + 32);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t open = text.find('{', at);
    if (open == std::string::npos) {
      out.append(text, at, std::string::npos);
      break;
    }
    const std::size_t close = text.find('}', open);
    // An opening brace without a closing one is ordinary text: the rest is copied as it stands and
    // the scan ends.
    if (close == std::string::npos) {
      out.append(text, at, std::string::npos);
      break;
    }
    out.append(text, at, open - at);
    auto it = values.find(text.substr(open + 1, close - open - 1));
    // An unknown name keeps its braces in the output, so a forgotten value shows up as {name}
    // instead of vanishing.
    if (it == values.end()) {
      out.append(text, open, close - open + 1);
    } else {
      out += it->second;
    }
    // The scan goes on behind the closing brace of the template, not in the inserted value. A
    // reason or path that itself contains {rows} is therefore shown literally and can't set off
    // another replacement.
    at = close + 1;
  }
  return out;
}

// Narrows the view from both ends before copying once. Text made up of blanks only ends as an
// empty string, which the callers here use as their test for a missing value.
std::string trim(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// Writes whole numbers without a decimal part: 12.0 gives "12", where the JSON writer would give
// "12.0". Fractions go through JSON and keep their shortest form, so 2.5 gives "2.5".
std::string number_text(double value) {
  // The order matters: the finite test and the bound of 1e15 come before the cast, because
  // converting a double outside the range of long long is undefined.
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<long long>(value));
  nlohmann::json j = value;
  return j.dump();
}

// A count: missing, empty or unreadable values are 0.
std::string count_value(const ProgressEvent& event, const std::string& key, const std::string& missing) {
  // An absent key takes the caller's default, which is "0" for counts but "10" for the waiting
  // time.
  auto it = event.find(key);
  if (it == event.end()) return missing;
  // The lambda names std::string as its return type because std::visit needs the same type from
  // every alternative, while the bool branch yields a character pointer.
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
          // A string is passed on trimmed but not checked for being a number: " 7 " gives "7", and
          // a blank string counts as missing.
          const std::string t = trim(value);
          return t.empty() ? missing : t;
        } else {
          // The remaining alternative is a handle to rows, of which only the size is shown. It is
          // tested first, because a null handle has no size to ask for and gives the default.
          return value ? std::to_string(value->size()) : missing;
        }
      },
      it->second);
}

}  // namespace

// An unknown key returns before fill runs, so the key comes back unchanged. The language test is
// an exact match: "de" selects German, while "DE" or "de-AT" reads English.
std::string run_text(std::string_view key, std::string_view lang, const std::map<std::string, std::string>& values) {
  auto it = texts().find(key);
  if (it == texts().end()) return std::string(key);
  return fill(lang == "de" ? it->second.de : it->second.en, values);
}

// Turns an event into its status line in three steps: the event name selects the text, the event's
// fields become strings, and run_text puts them in. For batch_split with size 10, left_size 5 and
// right_size 5, the English line contains "10 becomes 5+5".
std::string _format_progress_message(const ProgressEvent& event, std::string_view lang) {
  // The event names that double as text keys. The list is separate from the table because the
  // table also holds texts that are no events: without this check, an event named "saved_text"
  // would show the file message with an unfilled {path}. A new event needs an entry in both
  // places.
  static const std::set<std::string, std::less<>> EVENTS{
      "analysis_start", "postprocess_progress", "analysis_progress", "analysis_done",   "start",
      "batch_start",    "batch_end",            "batch_segment_end", "cache_hit",       "batch_retry_wait",
      "batch_retry",    "batch_split",          "batch_fallback",    "done"};
  const std::string name = progress_event_name(event);
  if (EVENTS.find(name) == EVENTS.end()) return run_text("progress_other", lang);
  // One set of values serves all events; fill ignores those that the chosen text doesn't mention.
  // A new placeholder in an event text has to be added here too, or it stays visible in braces.
  std::map<std::string, std::string> values;
  for (const char* key : {"rows", "objects", "processed", "object_index", "object_count", "total_lines",
                          "batch_count", "batch_size", "batch_index", "start_line", "end_line", "processed_lines",
                          "size", "attempt", "left_size", "right_size", "matched_count", "error_count"})
    values[key] = count_value(event, key, "0");
  // The one count whose default is not 0: without a usable wait_seconds the line says 10s.
  values["wait_seconds"] = count_value(event, "wait_seconds", "10");
  values["stage"] = trim(progress_text(event, "stage"));
  const std::string scope = trim(progress_text(event, "scope"));
  // An empty scope would leave "()" in the cache_hit text, so the word "cache" stands in.
  values["scope"] = scope.empty() ? "cache" : scope;
  values["reason"] = trim(progress_text(event, "reason"));
  // A missing reason leaves a trailing blank, which the status drops.
  return trim(run_text(name, lang, values));
}

// One positive count is enough for the text with numbers, so 0 result rows and 5 table rows still
// report both. The waiting text appears when neither is above 0.
std::string heartbeat_text(std::string_view clock, long long result_rows, long long table_rows, std::string_view lang) {
  if (result_rows > 0 || table_rows > 0) {
    return run_text("heartbeat_rows", lang,
                    {{"time", std::string(clock)},
                     {"R", std::to_string(result_rows)},
                     {"A", std::to_string(table_rows)}});
  }
  return run_text("heartbeat_waiting", lang, {{"time", std::string(clock)}});
}

// Collects the fields in a JSON object, which nlohmann::json keeps sorted by key, so equal events
// give equal lines whatever order the fields arrived in.
std::string progress_log_line(long long generation, const ProgressEvent& event) {
  nlohmann::json copy = nlohmann::json::object();
  for (const auto& entry : event) {
    const auto& key = entry.first;
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, ProgressRows>) {
            // Rows are reduced to a string such as "12 rows", which keeps the log line short; a
            // null handle is written as plain "rows". The other types keep their JSON type, so a
            // count stays a number.
            copy[key] = v ? std::to_string(v->size()) + " rows" : std::string("rows");
          } else {
            copy[key] = v;
          }
        },
        entry.second);
  }
  std::string name = progress_event_name(event);
  // An event without a name is logged as "progress", so the part before the colon is never empty.
  if (name.empty()) name = "progress";
  // An indent of -1 keeps the JSON on one line, and line breaks inside strings are escaped. With
  // the `replace` handler, invalid UTF-8 in a value becomes a replacement character; the default
  // handler would throw and lose the log line.
  return "run#" + std::to_string(generation) + " " + name + ": " +
         copy.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string error_status_line(std::string_view trace) {
  // Trimming the whole trace first guarantees that the text after the last line break is not
  // blank. "Trace:\n  bad input\n\n" loses its trailing breaks here, and the last line then gives
  // "bad input".
  std::string message = trim(trace);
  if (message.empty()) return run_text("unknown_error", "en");
  const std::size_t last = message.find_last_of('\n');
  // The second trim removes the indentation of the last line; a trace of one line is already
  // trimmed and returned whole.
  return last == std::string::npos ? message : trim(std::string_view(message).substr(last + 1));
}

// Only exactly 1 takes the singular, so 0 and negative counts read as plural: "0 rows", "1 row".
std::string _panel_count_text(long long count, std::string_view singular, std::string_view plural) {
  return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

}  // namespace vemora::inspector

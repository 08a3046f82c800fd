// SPDX-License-Identifier: BSD-3-Clause
#include "engine/run/workflow.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/ascii_text.h"
#include "base/prefault.h"
#include "base/split_pass.h"
#include "base/time.h"
#include "engine/discovery/nights.h"
#include "engine/formats/ades.h"
#include "engine/rows/status_category.h"
#include "engine/run/ades_identifiers.h"
#include "engine/run/identifier_queries.h"
#include "engine/run/identifier_set.h"
#include "engine/run/status_history_pass.h"
#include "engine/formats/geometry.h"
#include "engine/wamo/match_decode.h"
#include "engine/formats/obs80.h"
#include "engine/cache/answer_freshness.h"
#include "engine/cache/plain_answer.h"
#include "engine/cache/response_cache.h"
#include "engine/wamo/wamo_id.h"
#include "engine/rows/wamo_text.h"

namespace vemora {
namespace {

constexpr std::string_view KINDS[] = {"found", "malformed", "not_found"};
constexpr std::string_view NOT_KEYED_REASON = "WAMO batch response was not keyed by obs80 lines";
constexpr std::string_view MISSING_RETURN_REASON = "WAMO did not return this input line in the keyed batch response";
constexpr std::string_view NOTHING_RETURNED_REASON = "WAMO returned nothing for this input line";
// Cached answers decoded into rows per piece of a segment.
constexpr std::size_t CACHE_DECODE_PIECE = 2000;

// Removes a whole run of trailing CR and LF characters, so "\r\n" goes in one call. Trailing
// blanks stay, because the width of an obs80 line matters.
std::string strip_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return std::string(line);
}

long long as_count(std::size_t n) { return static_cast<long long>(n); }

// Keeps empty lines: "a\n" gives "a" and "", and an empty text gives one empty string.
std::vector<std::string> split_lf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // start may equal text.size() after a final LF; substr is still valid there and yields the last,
  // empty line.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(strip_line_end(std::string_view(text).substr(start)));
      break;
    }
    lines.push_back(strip_line_end(std::string_view(text).substr(start, end - start)));
    start = end + 1;
  }
  return lines;
}

// Builds a row that did not come from the service. Its source is "error", so it is counted as an
// error, and status and status_code tell the cases apart.
WamoMatchRow local_row(const ParsedObs80& line, std::string_view status, std::string_view status_code,
                       std::string_view text) {
  WamoMatchRow row = _row_for_line(line);
  row.source = "error";
  row.status = status;
  row.status_code = status_code;
  row.status_decoded = text;
  row.reason = text;
  return row;
}

std::string utc_nights_warning(std::size_t rows) {
  return "Observatory list unavailable: station-local nights are UTC dates / Sternwartenliste nicht verfügbar: "
         "Stationsnächte sind UTC-Daten. Zeilen/Rows: " +
         std::to_string(rows) + ". Nights and the discovery winner may differ from a run with the list.";
}

std::string unsent_lines_warning(std::size_t count) {
  return "WAMO answers for lines that were not sent left out / WAMO-Antworten für nicht gesendete Zeilen "
         "verworfen: " +
         std::to_string(count) + ". They give no rows and no discovery winner.";
}

// A line WAMO named without a single item for it still gets a row.
WamoMatchRow nothing_returned_row(const ParsedObs80& line) {
  WamoMatchRow row = _row_for_line(line);
  row.source = "not_found";
  row.status = "not_found";
  row.status_code = "not_found";
  row.status_decoded = NOTHING_RETURNED_REASON;
  row.reason = NOTHING_RETURNED_REASON;
  return row;
}

// Whether a row decoded from one line's answer belongs to that line: built
// for it, or for its echo in a form the line lookup knows (trimmed, the
// query form, the canonical form).
class RowsOfLine {
 public:
  explicit RowsOfLine(const ParsedObs80& line) : line_(line) {}
  bool operator()(const WamoMatchRow& row) {
    if (row.input_line == line_.raw) return true;
    if (!lookup_) lookup_ = _build_batch_line_lookup({line_});
    return _known_line_for_batch_key(row.input_line, *lookup_) != nullptr;
  }

 private:
  const ParsedObs80& line_;
  std::optional<BatchLineLookup> lookup_;
};

// The rows of one line's answer without those keyed by lines never sent,
// whose keys go to `unsent`; a line left without any row gets the
// nothing-returned row. Touches nothing else, so decoding threads may call it.
std::vector<WamoMatchRow> keep_line_rows(const ParsedObs80& line, std::vector<WamoMatchRow>&& rows,
                                         std::vector<std::string>& unsent) {
  // Nearly every answer is rows built for the line itself.
  if (rows.size() == 1 && rows.front().input_line == line.raw) return std::move(rows);
  RowsOfLine belongs(line);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!belongs(rows[i])) {
      unsent.emplace_back(ascii::trim_space(rows[i].input_line));
      continue;
    }
    if (kept != i) rows[kept] = std::move(rows[i]);
    ++kept;
  }
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(kept), rows.end());
  if (rows.empty()) rows.push_back(nothing_returned_row(line));
  return std::move(rows);
}

// The text under which a non-keyed batch entry names its line.
std::string entry_line_text(const nlohmann::json& entry) {
  if (!entry.is_object()) return _json_text_form(entry);
  for (const char* key : {"obs80", "input_line", "input", "line", "request", "query"}) {
    std::string value = _payload_text(entry, key);
    value = strip_line_end(value);
    if (!value.empty()) return value;
  }
  std::string status = _payload_text(entry, "status_decoded");
  if (status.empty()) status = _payload_text(entry, "status");
  return std::string(ascii::trim_space(_strip_timetag_prefix(status)));
}

// One matching key is enough. This separates an object that maps lines to their items from an
// object that is itself a single item.
bool has_line_key(const nlohmann::json& object, const BatchLineLookup& lookup) {
  for (const auto& [key, value] : object.items()) {
    (void)value;
    if (_looks_like_batch_obs80_key(key, lookup)) return true;
  }
  return false;
}

class WorkflowRun {
 public:
  explicit WorkflowRun(const WorkflowOptions& options) : options_(options) {}

  WamoRunResult run(const std::vector<std::string>& raw_lines, std::vector<WamoIdentifier>&& identifiers,
                    const std::vector<std::string>& input_warnings);

 private:
  // Points into the parsed vector owned by run(), which therefore must not be changed or freed
  // while segments are being processed.
  struct Segment {
    std::vector<const ParsedObs80*> lines;
    // 1-based position among the lines left after filtering, not in the raw input. It serves the
    // line ranges in events.
    std::size_t first_line = 1;
    // Number of splits that led here. It is reported in events and does not limit the recursion;
    // the shrinking size does that.
    int depth = 0;
  };

  // Throws rather than returning a flag, so a stop can leave nested segment calls from any depth.
  void check_stop() const {
    if (options_.stop_requested && options_.stop_requested()) throw WorkflowStopped();
  }

  // A display thread that polls for events gets its turns from the system:
  // a pause after each event only made the run slower, by a millisecond for
  // every batch and every thousand rows.
  void notify(ProgressEvent event) {
    check_stop();
    if (!options_.progress_callback) return;
    notify_progress(options_.progress_callback, event);
  }

  // While the batches run, rows are only ever added, so each batch's event
  // counts only the rows added since the last one: counting them all after
  // every batch cost time quadratic in the number of batches. Once the
  // batches are done, `from_start` counts them all again.
  void add_counts(ProgressEvent& event, bool from_start = false) {
    if (from_start || rows_.size() < counted_.rows) counted_ = {};
    for (std::size_t i = counted_.rows; i < rows_.size(); ++i) {
      const std::string& source = rows_[i].source;
      if (source == "found") ++counted_.matched;
      else if (source == "malformed") ++counted_.malformed;
      else if (source == "not_found") ++counted_.not_found;
      else if (source == "error") ++counted_.errors;
    }
    counted_.rows = rows_.size();
    event["matched_count"] = counted_.matched;
    event["malformed_count"] = counted_.malformed;
    event["not_found_count"] = counted_.not_found;
    event["error_count"] = counted_.errors;
    event["ignored_input_count"] = as_count(ignored_);
    event["duplicate_input_count"] = as_count(duplicates_);
  }

  // Common base of the events within a batch. Retries, splits and fallbacks keep the index of the
  // batch they belong to, which query_in_batches sets, starting at 1.
  ProgressEvent batch_event(std::string name) const {
    return {{"event", std::move(name)},
            {"batch_index", as_count(batch_index_)},
            {"batch_count", as_count(batch_count_)}};
  }

  void add_row(WamoMatchRow&& row) {
    // Reduced before it is stored, so a large run does not hold the raw fields of its rows when
    // nobody asked for them.
    if (!options_.keep_raw_payloads) _keep_wamo_id_fields_only(row);
    rows_.push_back(std::move(row));
  }

  void append_rows(std::vector<WamoMatchRow>&& rows) {
    for (auto& row : rows) add_row(std::move(row));
  }

  void keep_payload(nlohmann::json payload) {
    // Drops the payload when raw payloads are not wanted, so callers need not test the option
    // first.
    if (options_.keep_raw_payloads) payloads_.push_back(std::move(payload));
  }

  // The steps of a run, in order.
  std::vector<std::string> read_source_lines(const std::vector<std::string>& raw_lines,
                                             std::vector<std::string>& warnings);
  // ADES records asked by their own identifiers; the lines of the others.
  std::vector<std::string> read_ades_by_identifiers(std::string_view joined, std::vector<std::string>& warnings);
  IdentifierQueries& identifier_queries();
  // Asks the obs80 lines of identifiers WAMO has no record for; their rows
  // keep the acknowledgement the identifiers came with.
  void ask_lines_instead(const std::vector<const WamoIdentifier*>& unanswered, std::size_t first_line);
  std::vector<ParsedObs80> parse_uploadable_lines(std::vector<std::string>&& source_lines,
                                                  std::vector<std::string>& warnings);
  void drop_lines_not_to_send(std::vector<ParsedObs80>& parsed, std::vector<std::string>& warnings);
  void query_in_batches(const std::vector<ParsedObs80>& parsed);
  void postprocess_rows();
  std::vector<std::string> evaluate_discovery_credit();
  WamoRunResult make_result(std::vector<std::string>&& warnings, std::vector<std::string>&& summary,
                            const std::vector<std::string>& cleanup, std::size_t total);

  void append_cache_miss_rows(const std::vector<const ParsedObs80*>& lines);
  // Lines the run asks for, in their order: one batch, or the lines asked
  // instead of identifiers. Their rows have their elongations once this
  // returns.
  void answer_lines(Segment segment);
  // A segment is answered from the cache where it can be, then asked for as
  // one batch, then split in two halves that go the same way.
  void process_segment(Segment segment);
  // True when the cache answered every line (or cache-only mode ends the
  // segment); otherwise the segment keeps only the lines still to ask for.
  bool answer_from_cache(Segment& segment);
  // True when one of the attempts answered; else reason says why the last failed.
  bool query_batch_with_retries(const Segment& segment, std::string& reason);
  void split_segment(Segment&& segment, const std::string& reason);
  void append_single_query_rows(const ParsedObs80& line);
  // The rows of one line's answer without those keyed by lines never sent
  // (remembered for the run's warning); a line left without any row gets
  // the nothing-returned row.
  std::vector<WamoMatchRow> rows_of_line(const ParsedObs80& line, std::vector<WamoMatchRow>&& rows);
  // One error row per line, as a failed single query gives.
  void append_endpoint_error_rows(const Segment& segment, const std::string& message);
  void save_single_payloads_from_batch(const std::vector<ParsedObs80>& lines, const nlohmann::json& payload);
  // Rows [first, last) of `line`'s answer that WAMO keyed by another form of
  // the line wait for the memory of recent elongations.
  void note_echoed_rows(const ParsedObs80& line, std::size_t first, std::size_t last);
  // Cached answers come first and are decoded on the cache's threads; the
  // memory goes by the order of the lines, so what the cache held changes
  // no row.
  void remember_echoed_rows_in_line_order();
  void notify_segment_end(const Segment& segment, long long attempt) {
    ProgressEvent end = batch_event("batch_segment_end");
    end["size"] = as_count(segment.lines.size());
    end["start_line"] = as_count(segment.first_line);
    end["end_line"] = as_count(segment.first_line + segment.lines.size() - 1);
    end["rows"] = as_count(rows_.size());
    end["attempt"] = attempt;
    notify(std::move(end));
  }
  void segment_range(ProgressEvent& event, const Segment& segment) const {
    event["start_line"] = as_count(segment.first_line);
    event["end_line"] = as_count(segment.first_line + segment.lines.size() - 1);
    event["first_line"] = segment.lines.front()->raw;
    event["last_line"] = segment.lines.back()->raw;
  }

  const WorkflowOptions& options_;
  std::vector<WamoMatchRow> rows_;
  std::vector<nlohmann::json> payloads_;
  std::size_t ignored_ = 0;
  std::size_t duplicates_ = 0;
  std::size_t batch_index_ = 0;
  std::size_t batch_count_ = 0;
  // Trimmed keys of answers that named lines this run never sent.
  std::set<std::string> unsent_keys_;
  struct EchoedRow {
    const ParsedObs80* line;  // among the lines of the answer_lines call under way
    std::size_t row;
  };
  std::vector<EchoedRow> echoed_rows_;
  // Brings in the pages of rows_ from the lines' parsing on, until the first query.
  std::optional<BackgroundPrefault> row_memory_;
  // One lookup for all batches of the run: its connection, file mapping, row
  // directory and decoder threads are set up once, not once per batch.
  std::optional<WamoCacheLookup> cache_lookup_;
  struct Counts {
    std::size_t rows = 0;  // the first rows, which the counts are of
    long long matched = 0, malformed = 0, not_found = 0, errors = 0;
  } counted_;
  // What is asked by identifier, after the lines.
  IdentifierSet identifiers_;
  std::optional<IdentifierQueries> identifier_queries_;
  std::size_t asked_by_lines_instead_ = 0;
  // Rows served in cache-only mode from answers older than the freshness limit.
  std::size_t stale_rows_ = 0;
  OneRowPerRecord one_row_per_record_;
};

void WorkflowRun::ask_lines_instead(const std::vector<const WamoIdentifier*>& unanswered, std::size_t first_line) {
  if (unanswered.empty()) return;
  asked_by_lines_instead_ += unanswered.size();
  const LinesInstead asked = lines_instead(unanswered);
  std::vector<ParsedObs80> parsed = parse_obs80_lines_without_tokens(filter_uploadable_obs80_lines(asked.lines).first);
  Segment segment;
  segment.first_line = first_line;
  for (const ParsedObs80& line : parsed) segment.lines.push_back(&line);
  const std::size_t before = rows_.size();
  answer_lines(std::move(segment));
  keep_acknowledgements(rows_, before, asked);
}

IdentifierQueries& WorkflowRun::identifier_queries() {
  if (!identifier_queries_) {
    identifier_queries_.emplace(options_, IdentifierQueries::Hooks{
                                              [this](ProgressEvent event) { notify(std::move(event)); },
                                              [this](WamoMatchRow&& row) {
                                                if (one_row_per_record_.admit(row, rows_)) add_row(std::move(row));
                                              },
                                              [this](nlohmann::json&& payload) { keep_payload(std::move(payload)); },
                                              [this] { return rows_.size(); },
                                              [this](std::size_t i) -> WamoMatchRow& { return rows_[i]; },
                                          });
  }
  return *identifier_queries_;
}

// Stands in for the queries that cache-only mode forbids: one error row per line, plus a small
// payload naming the miss when payloads are kept.
void WorkflowRun::append_cache_miss_rows(const std::vector<const ParsedObs80*>& lines) {
  for (const ParsedObs80* line : lines) {
    std::string text = "WAMO cache miss (single, 1 line): " + line->query_line;
    rows_.push_back(local_row(*line, "error", "cache_miss", text));
    keep_payload({{"error", text}, {"cache_only", true}});
  }
}

std::vector<WamoMatchRow> WorkflowRun::rows_of_line(const ParsedObs80& line, std::vector<WamoMatchRow>&& rows) {
  std::vector<std::string> unsent;
  std::vector<WamoMatchRow> kept = keep_line_rows(line, std::move(rows), unsent);
  unsent_keys_.insert(unsent.begin(), unsent.end());
  return kept;
}

void WorkflowRun::append_endpoint_error_rows(const Segment& segment, const std::string& message) {
  for (const ParsedObs80* line : segment.lines) {
    rows_.push_back(local_row(*line, "error", "error", message));
    keep_payload(nlohmann::json::object());
  }
}

void WorkflowRun::append_single_query_rows(const ParsedObs80& line) {
  std::vector<std::string> variants;
  for (const std::string& candidate : {strip_line_end(line.raw), strip_line_end(line.query_line)}) {
    if (candidate.empty()) continue;
    if (std::find(variants.begin(), variants.end(), candidate) != variants.end()) continue;
    variants.push_back(candidate);
  }
  nlohmann::json last_payload = nlohmann::json::object();
  std::vector<WamoMatchRow> last_rows;
  for (const std::string& variant : variants) {
    nlohmann::json payload;
    try {
      payload = query_wamo(variant, options_.api_url, options_.timeout, options_.stop_requested);
    } catch (const WamoRequestStopped&) {
      throw WorkflowStopped();
    } catch (const std::exception& error) {
      rows_.push_back(local_row(line, "error", "error", error.what()));
      keep_payload(nlohmann::json::object());
      return;
    }
    std::vector<WamoMatchRow> rows = rows_of_line(line, _extract_payload_rows(line, payload));
    bool found = std::any_of(rows.begin(), rows.end(), [](const WamoMatchRow& r) { return r.source == "found"; });
    last_payload = payload.is_object() ? std::move(payload) : nlohmann::json::object();
    last_rows = std::move(rows);
    if (found) break;
  }
  keep_payload(std::move(last_payload));
  const std::size_t first = rows_.size();
  append_rows(std::move(last_rows));
  note_echoed_rows(line, first, rows_.size());
}

void WorkflowRun::note_echoed_rows(const ParsedObs80& line, std::size_t first, std::size_t last) {
  for (std::size_t i = first; i < last; ++i) {
    if (rows_[i].input_line != line.raw) echoed_rows_.push_back({&line, i});
  }
}

void WorkflowRun::remember_echoed_rows_in_line_order() {
  // The lines of one call are consecutive in one list, so their addresses
  // give their order; a line's rows keep theirs.
  std::stable_sort(echoed_rows_.begin(), echoed_rows_.end(), [](const EchoedRow& a, const EchoedRow& b) {
    return std::less<const ParsedObs80*>()(a.line, b.line);
  });
  for (const EchoedRow& echoed : echoed_rows_) _remember_echoed_row_elongation(rows_[echoed.row], *echoed.line);
  echoed_rows_.clear();
}

void WorkflowRun::answer_lines(Segment segment) {
  process_segment(std::move(segment));
  remember_echoed_rows_in_line_order();
}

void WorkflowRun::save_single_payloads_from_batch(const std::vector<ParsedObs80>& lines,
                                                  const nlohmann::json& payload) {
  // Splitting copies every item of the answer: not for a cache that stores nothing.
  if (!is_wamo_cache_enabled()) return;
  std::vector<WamoCacheEntry> entries = _split_batch_payload_for_single_cache(lines, payload);
  if (entries.empty()) return;
  save_wamo_cache_payloads("single", options_.api_url, entries);
}

void WorkflowRun::process_segment(Segment segment) {
  if (segment.lines.empty()) return;
  // Must come before the size test: a partial hit shrinks the segment, and a batch with one line
  // left is then asked for as a single query.
  if (answer_from_cache(segment)) return;
  // This is where the halving ends, and it guarantees that the batch query and the split below see
  // at least two lines.
  if (segment.lines.size() == 1) {
    append_single_query_rows(*segment.lines.front());
    return;
  }
  std::string reason;
  if (query_batch_with_retries(segment, reason)) return;
  split_segment(std::move(segment), reason);
}

bool WorkflowRun::answer_from_cache(Segment& segment) {
  // The cache is asked piece by piece and each piece's answers are turned into
  // rows before the next is read: a one-batch run of 100,000 cached lines
  // would otherwise hold every answer at once. Rows and events are the same
  // as for one lookup of the whole segment.
  std::vector<const ParsedObs80*> missing;
  std::size_t first_missing = segment.lines.size();
  std::size_t hits = 0;
  {
    WamoCacheLookup& lookup = *cache_lookup_;
    for (std::size_t start = 0; start < segment.lines.size(); start += CACHE_DECODE_PIECE) {
      std::size_t end = std::min(segment.lines.size(), start + CACHE_DECODE_PIECE);
      std::vector<std::vector<std::string>> groups;
      groups.reserve(end - start);
      for (std::size_t i = start; i < end; ++i) groups.push_back({segment.lines[i]->query_line});
      // Answers become rows on the threads that decode them. Nearly every
      // answer gives one row, which goes straight into its place at the end
      // of the run's rows; answers with another number of rows wait beside
      // until the piece is done. Moving every row into place on this thread
      // afterwards took a good part of a large run.
      const std::size_t base = rows_.size();
      const std::size_t count = end - start;
      rows_.resize(base + count);
      std::vector<std::vector<WamoMatchRow>> other_rows(count);
      std::vector<char> placed(count, 0);
      // How many rows each answer gave, and whether one of them is keyed by
      // another form of its line.
      std::vector<std::size_t> row_counts(count, 0);
      std::vector<char> echoed(count, 0);
      // Keys of unsent lines met in each answer, gathered on this thread afterwards.
      std::vector<std::vector<std::string>> unsent(count);
      auto keep_rows = [&](std::size_t group, std::vector<WamoMatchRow>&& decoded) {
        const ParsedObs80& line = *segment.lines[start + group];
        std::vector<WamoMatchRow> rows = keep_line_rows(line, std::move(decoded), unsent[group]);
        for (WamoMatchRow& row : rows) row.answered_from_cache = true;
        row_counts[group] = rows.size();
        echoed[group] = std::any_of(rows.begin(), rows.end(),
                                    [&line](const WamoMatchRow& row) { return row.input_line != line.raw; });
        if (rows.size() == 1) {
          rows_[base + group] = std::move(rows.front());
          placed[group] = 1;
        } else {
          other_rows[group] = std::move(rows);
        }
      };
      std::vector<nlohmann::json> piece_payloads(options_.keep_raw_payloads ? count : 0);
      auto from_tree = [&](std::size_t group, nlohmann::json&& payload) {
        if (options_.keep_raw_payloads) {
          keep_rows(group, _extract_payload_rows(*segment.lines[start + group], payload));
          piece_payloads[group] = std::move(payload);
        } else {
          keep_rows(group,
                    _extract_payload_rows(*segment.lines[start + group], payload, RawPayloadKept::kWamoIdFields));
        }
      };
      // A run that keeps no answers reads the usual ones from their text,
      // without a tree; the others, and every answer of a run that keeps
      // them, are parsed.
      auto from_text = [&](std::size_t group, std::string_view text) {
        thread_local PlainAnswer answer;
        if (!answer.read(text)) return false;
        auto rows = _extract_plain_answer_rows(*segment.lines[start + group], answer, RawPayloadKept::kWamoIdFields);
        if (!rows) return false;
        keep_rows(group, std::move(*rows));
        return true;
      };
      std::vector<char> found = options_.keep_raw_payloads ? lookup.load_each(groups, from_tree)
                                                           : lookup.load_each(groups, from_text, from_tree);
      for (std::size_t group = 0; group < count; ++group) {
        if (found[group] == FOUND_IN_CACHE_STALE) stale_rows_ += placed[group] ? 1 : other_rows[group].size();
      }
      if (std::any_of(placed.begin(), placed.end(), [](char one) { return one == 0; })) {
        std::vector<WamoMatchRow> ordered;
        ordered.reserve(count);
        for (std::size_t group = 0; group < count; ++group) {
          if (!found[group]) continue;
          if (placed[group]) {
            ordered.push_back(std::move(rows_[base + group]));
          } else {
            for (auto& row : other_rows[group]) ordered.push_back(std::move(row));
          }
        }
        rows_.resize(base);
        for (auto& row : ordered) rows_.push_back(std::move(row));
      }
      if (std::any_of(echoed.begin(), echoed.end(), [](char one) { return one != 0; })) {
        std::size_t row = base;
        for (std::size_t group = 0; group < count; ++group) {
          if (!found[group]) continue;
          if (echoed[group]) note_echoed_rows(*segment.lines[start + group], row, row + row_counts[group]);
          row += row_counts[group];
        }
      }
      for (const auto& keys : unsent) unsent_keys_.insert(keys.begin(), keys.end());
      for (std::size_t i = start; i < end; ++i) {
        if (found[i - start]) {
          ++hits;
          if (options_.keep_raw_payloads) keep_payload(std::move(piece_payloads[i - start]));
        } else {
          if (missing.empty()) first_missing = i;
          missing.push_back(segment.lines[i]);
        }
      }
    }
  }
  if (hits > 0) {
    ProgressEvent hit = batch_event("cache_hit");
    hit["size"] = as_count(segment.lines.size());
    hit["hits"] = as_count(hits);
    hit["misses"] = as_count(missing.size());
    hit["rows"] = as_count(rows_.size());
    notify(std::move(hit));

    if (missing.empty()) {
      notify_segment_end(segment, 0);
      return true;
    }
    if (is_wamo_cache_only()) {
      append_cache_miss_rows(missing);
      notify_segment_end(segment, 0);
      return true;
    }
    segment.first_line += first_missing;
    segment.lines = std::move(missing);
  } else if (is_wamo_cache_only()) {
    append_cache_miss_rows(segment.lines);
    notify_segment_end(segment, 0);
    return true;
  }
  // The lines go out to WAMO, and their answers are stored: the lookup's read
  // lock would keep those stores waiting.
  cache_lookup_->release_snapshot();
  return false;
}

bool WorkflowRun::query_batch_with_retries(const Segment& segment, std::string& reason) {
  std::vector<ParsedObs80> lines;
  std::vector<std::string> query_lines;
  lines.reserve(segment.lines.size());
  query_lines.reserve(segment.lines.size());
  for (const ParsedObs80* line : segment.lines) {
    lines.push_back(*line);
    query_lines.push_back(line->query_line);
  }

  for (int attempt = 1; attempt <= WAMO_BATCH_ATTEMPTS; ++attempt) {
    if (attempt > 1) {
      ProgressEvent wait = batch_event("batch_retry_wait");
      wait["size"] = as_count(segment.lines.size());
      wait["attempt"] = static_cast<long long>(attempt);
      wait["wait_seconds"] =
          static_cast<long long>(std::chrono::round<std::chrono::seconds>(options_.retry_wait).count());
      wait["reason"] = reason;
      segment_range(wait, segment);
      notify(std::move(wait));
      sleep_for(options_.retry_wait);
    }
    try {
      nlohmann::json payload =
          query_wamo_batch(query_lines, options_.api_url, options_.timeout, options_.stop_requested);
      if (payload.is_object()) save_single_payloads_from_batch(lines, payload);
      BatchRows decoded = _extract_batch_payload_rows(lines, payload);
      unsent_keys_.insert(decoded.unsent_keys.begin(), decoded.unsent_keys.end());
      if (decoded.keyed) {
        keep_payload(payload.is_object() ? std::move(payload) : nlohmann::json::object());
        for (auto& row : decoded.rows) {
          if (row.source == "error" && row.status_code == "missing_batch_return") continue;
          add_row(std::move(row));
        }
        if (!decoded.missing_lines.empty()) {
          ProgressEvent fallback = batch_event("batch_keyed_missing_single_fallback");
          fallback["size"] = as_count(segment.lines.size());
          fallback["missing"] = as_count(decoded.missing_lines.size());
          fallback["attempt"] = static_cast<long long>(attempt);
          notify(std::move(fallback));
          // Only the copies without an answer of their own: a copy that had
          // one would otherwise get a second set of rows.
          for (std::size_t i : decoded.missing_lines) append_single_query_rows(*segment.lines[i]);
        }
        notify_segment_end(segment, attempt);
        return true;
      }
      reason = NOT_KEYED_REASON;
    } catch (const WamoRequestStopped&) {
      throw WorkflowStopped();
    } catch (const WamoEndpointError& error) {
      // A host that is not there, or an endpoint that moved, answers a retry,
      // a half or a single line the same way: waiting and splitting would
      // only multiply the waits.
      append_endpoint_error_rows(segment, error.what());
      notify_segment_end(segment, attempt);
      return true;
    } catch (const std::exception& error) {
      reason = error.what();
    }
    if (attempt < WAMO_BATCH_ATTEMPTS) {
      ProgressEvent retry = batch_event("batch_retry");
      retry["size"] = as_count(segment.lines.size());
      retry["attempt"] = static_cast<long long>(attempt + 1);
      retry["reason"] = reason;
      segment_range(retry, segment);
      notify(std::move(retry));
    }
  }
  return false;
}

// Expects at least two lines, so both halves are non-empty and smaller than the whole and the
// recursion comes to an end. The reason is that of the last failed attempt.
void WorkflowRun::split_segment(Segment&& segment, const std::string& reason) {
  std::size_t size = segment.lines.size();
  // Rounds down, so the right half takes the odd line: 5 lines become 2 and 3, and next_size
  // reports 3.
  std::size_t left_size = std::max<std::size_t>(1, size / 2);
  std::size_t right_size = size - left_size;
  ProgressEvent split = batch_event("batch_split");
  split["size"] = as_count(size);
  split["left_size"] = as_count(left_size);
  split["right_size"] = as_count(right_size);
  split["next_size"] = as_count(std::max(left_size, right_size));
  split["reason"] = reason;
  split["depth"] = static_cast<long long>(segment.depth + 1);
  segment_range(split, segment);
  notify(std::move(split));

  // Line numbers carry on across the halves: 5 lines starting at 11 give a left half from 11 and a
  // right half from 13. The left one is finished first, and each half starts with the cache again.
  Segment left{{segment.lines.begin(), segment.lines.begin() + static_cast<std::ptrdiff_t>(left_size)},
               segment.first_line, segment.depth + 1};
  Segment right{{segment.lines.begin() + static_cast<std::ptrdiff_t>(left_size), segment.lines.end()},
                segment.first_line + left_size, segment.depth + 1};
  process_segment(std::move(left));
  process_segment(std::move(right));
}

WamoRunResult WorkflowRun::run(const std::vector<std::string>& raw_lines, std::vector<WamoIdentifier>&& identifiers,
                               const std::vector<std::string>& input_warnings) {
  std::vector<std::string> warnings = input_warnings;
  std::vector<std::string> source_lines = read_source_lines(raw_lines, warnings);
  std::vector<WamoIdentifier> asked;
  for (WamoIdentifier& identifier : identifiers) {
    if (identifier.kind == IDENTIFIER_OBS80) {
      source_lines.push_back(strip_line_end(identifier.text));
    } else {
      asked.push_back(std::move(identifier));
    }
  }
  std::vector<WamoIdentifier>().swap(identifiers);
  identifiers_.add(std::move(asked));
  std::vector<ParsedObs80> parsed = parse_uploadable_lines(std::move(source_lines), warnings);
  drop_lines_not_to_send(parsed, warnings);
  const std::size_t total = parsed.size() + identifiers_.size();
  if (total > 0) {
    if (const std::string problem = wamo_cache_problem(); !problem.empty()) {
      warnings.push_back("WAMO cache unusable / WAMO-Cache unbrauchbar: " + get_wamo_cache_db_path().string() + ": " +
                         problem + ". This run neither reads nor stores answers there.");
    }
  }
  query_in_batches(parsed);
  if (std::string shown_once = one_row_per_record_.warning(); !shown_once.empty()) {
    warnings.push_back(std::move(shown_once));
  }
  if (asked_by_lines_instead_ > 0) warnings.push_back(lines_instead_warning(asked_by_lines_instead_));
  if (identifier_queries_) stale_rows_ += identifier_queries_->stale_rows();
  if (stale_rows_ > 0) warnings.push_back(stale_cache_rows_warning(stale_rows_, wamo_cache_max_age()));
  // Every row now holds what it needs of its line.
  std::vector<ParsedObs80>().swap(parsed);
  if (!unsent_keys_.empty()) warnings.push_back(unsent_lines_warning(unsent_keys_.size()));

  postprocess_rows();
  apply_status_history(rows_, options_.api_url, utc_now());
  std::vector<std::string> summary = evaluate_discovery_credit();
  if (!options_.station_night) {
    // Rows with a night asked the map already; without any, nothing needs it.
    const auto dated = std::count_if(rows_.begin(), rows_.end(),
                                     [](const WamoMatchRow& row) { return !row.observation_night.empty(); });
    if (dated > 0 && station_nights_fell_back()) warnings.push_back(utc_nights_warning(static_cast<std::size_t>(dated)));
  }
  std::vector<std::string> cleanup = _enforce_single_discovery_winner(rows_);
  summary.insert(summary.end(), cleanup.begin(), cleanup.end());
  return make_result(std::move(warnings), std::move(summary), cleanup, total);
}

std::vector<std::string> WorkflowRun::read_source_lines(const std::vector<std::string>& raw_lines,
                                                       std::vector<std::string>& warnings) {
  std::vector<std::string> source_lines;
  source_lines.reserve(raw_lines.size());
  for (const auto& line : raw_lines) source_lines.push_back(strip_line_end(line));

  // ADES records need a PSV header or a '<' (XML): a plain obs80 input of a
  // hundred thousand lines is not joined and scanned for nothing, also when
  // some of its lines carry a '|' as a note.
  const bool may_hold_ades = std::any_of(source_lines.begin(), source_lines.end(),
                                         [](const std::string& line) { return may_start_ades_records(line); });
  if (may_hold_ades) {
    std::size_t joined_size = source_lines.size();
    for (const auto& line : source_lines) joined_size += line.size();
    std::string joined;
    joined.reserve(joined_size);
    for (std::size_t i = 0; i < source_lines.size(); ++i) {
      if (i > 0) joined += '\n';
      joined += source_lines[i];
    }
    if (may_name_ades_identifiers(joined)) return read_ades_by_identifiers(joined, warnings);
    AdesConversion ades = convert_ades_text_to_obs80(joined);
    if (ades.converted > 0) {
      source_lines = split_lf(ades.text);
      for (auto& note : ades.notes) warnings.push_back(std::move(note));
    }
  }
  return source_lines;
}

std::vector<std::string> WorkflowRun::read_ades_by_identifiers(std::string_view joined,
                                                              std::vector<std::string>& warnings) {
  AdesRequests ades = read_ades_requests(joined);
  if (ades.converted == 0 && ades.identifiers.empty()) return split_lf(std::string(joined));
  for (auto& note : ades.notes) warnings.push_back(std::move(note));
  identifiers_.add(std::move(ades.identifiers));
  return std::move(ades.lines);
}

std::vector<ParsedObs80> WorkflowRun::parse_uploadable_lines(std::vector<std::string>&& source_lines,
                                                             std::vector<std::string>& warnings) {
  auto [upload_lines, refused] = filter_uploadable_obs80_lines(source_lines);
  // Each stage's copy of the lines is let go as soon as the next one exists:
  // on a large run the later stages then fill memory already in use instead
  // of fresh pages, whose first touch costs as much as the work done on them.
  std::vector<std::string>().swap(source_lines);
  // Nearly every line gives one row: growing the vector row by row moved
  // every row again at each doubling. Its pages are brought in on another
  // thread while this one reads the lines; first touched while the rows are
  // stored, they took a good part of a large run.
  rows_.reserve(upload_lines.size() + identifiers_.size());
  row_memory_.emplace(rows_.data(), rows_.capacity() * sizeof(WamoMatchRow));
  ignored_ = refused;
  duplicates_ = count_duplicate_upload_obs80_lines(upload_lines);
  if (refused > 0) {
    warnings.push_back(
        "WAMO ignored non-obs80 input before upload / Nicht-OBS80-Zeilen vor Upload ignoriert: " +
        std::to_string(refused) +
        ". Uploaded lines must be exactly 80 characters wide and contain a parseable obs80 date, coordinates, and "
        "station code.");
  }

  std::vector<ParsedObs80> parsed = parse_obs80_lines_without_tokens(upload_lines);
  std::vector<std::string>().swap(upload_lines);
  return parsed;
}

// Marks each line first, then records and removes by mark. A line can carry several marks, and any
// one of them keeps it from being sent.
void WorkflowRun::drop_lines_not_to_send(std::vector<ParsedObs80>& parsed, std::vector<std::string>& warnings) {
  // Each line is judged once, on two threads when there are many; the
  // lists and removals below follow input order. Every test looks at its
  // own line only, so judging a line that an earlier step drops changes
  // nothing.
  enum : unsigned char { kXyyyy = 1, kRover = 2, kFuture = 4, kSecondSatelliteLine = 8 };
  // One byte per line lets two threads write neighbouring entries without a race; the packed bits
  // of std::vector<bool> would not.
  std::vector<unsigned char> marks(parsed.size(), 0);
  const bool satellite_filter = options_.apply_satellite_filter;
  // Read once: the clock sits behind a lock, which both threads would queue on.
  const UtcTime now = utc_now();
  split_pass(parsed.size(), [&](std::size_t i) {
    const ParsedObs80& line = parsed[i];
    unsigned char mark = 0;
    if (is_xyyyy_observation_line(line.raw)) mark |= kXyyyy;
    if (is_rover_observation_line(line.raw)) mark |= kRover;
    if (_is_future_observation_line(line, now)) mark |= kFuture;
    // Without the option this bit is not set, and such lines are sent unless another mark applies.
    if (satellite_filter && is_lowercase_satellite_line(line.raw)) mark |= kSecondSatelliteLine;
    marks[i] = mark;
  });
  std::vector<ParsedObs80> xyyyy;
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    // Copied, not moved: the loops below still read parsed.
    if (marks[i] & kXyyyy) xyyyy.push_back(parsed[i]);
  }
  _record_xyyyy_observation_lines(xyyyy);
  std::vector<ParsedObs80> future;
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    // The other two marks take precedence. A line marked 5 (kXyyyy and kFuture) is recorded in the
    // first list alone, and one marked 6 (kRover and kFuture) in neither. The satellite bit makes
    // no difference here.
    if ((marks[i] & (kXyyyy | kRover)) == 0 && (marks[i] & kFuture)) future.push_back(parsed[i]);
  }
  if (!future.empty()) {
    auto path = _record_future_observation_lines(future);
    warnings.push_back(
        "Zukunftsdatum in OBS80 ignoriert / Future OBS80 observation date ignored. Bitte Programmierer "
        "kontaktieren / contact programmer. Datei/File: " +
        path.string() + ". Zeilen/Lines: " + std::to_string(future.size()) + ".");
  }
  // Closes the gaps in place and keeps the order: with marks 0, 4, 0 the third line moves to index
  // 1 and the tail is erased from index 2. It has to follow the recording above because it moves
  // lines. The index test avoids moving a line onto itself.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    if (marks[i] != 0) continue;
    if (kept != i) parsed[kept] = std::move(parsed[i]);
    ++kept;
  }
  parsed.erase(parsed.begin() + static_cast<std::ptrdiff_t>(kept), parsed.end());
}

void WorkflowRun::query_in_batches(const std::vector<ParsedObs80>& parsed) {
  // Batches run over the lines and then the identifiers, as one sequence.
  const std::size_t total = parsed.size() + identifiers_.size();
  std::size_t size = options_.batch_size > 0 ? static_cast<std::size_t>(options_.batch_size)
                     : options_.batch_size < 0 ? 1
                     : total > 0               ? total
                                               : 1;
  batch_count_ = total > 0 ? (total + size - 1) / size : 0;

  {
    ProgressEvent start{{"event", std::string("start")},
                        {"total_lines", as_count(total)},
                        {"batch_size", as_count(size)},
                        {"batch_count", as_count(batch_count_)}};
    add_counts(start);
    notify(std::move(start));
  }

  row_memory_->wait();
  if (options_.keep_raw_payloads) payloads_.reserve(total);
  cache_lookup_.emplace("single", options_.api_url, total);
  for (std::size_t b = 0; b < batch_count_; ++b) {
    check_stop();
    batch_index_ = b + 1;
    std::size_t begin = b * size;
    std::size_t end = std::min(total, begin + size);
    ProgressEvent start = batch_event("batch_start");
    start["start_line"] = as_count(begin + 1);
    start["end_line"] = as_count(end);
    start["total_lines"] = as_count(total);
    notify(std::move(start));

    Segment segment;
    segment.first_line = begin + 1;
    for (std::size_t i = begin; i < std::min(end, parsed.size()); ++i) segment.lines.push_back(&parsed[i]);
    answer_lines(std::move(segment));
    if (end > parsed.size()) {
      std::vector<const WamoIdentifier*> asked;
      const std::size_t first = std::max(begin, parsed.size()) + 1;
      for (std::size_t i = first - 1; i < end; ++i) asked.push_back(&identifiers_.items()[i - parsed.size()]);
      ask_lines_instead(identifier_queries().process_batch(asked, batch_index_, batch_count_, first, *cache_lookup_),
                        first);
    }

    ProgressEvent done = batch_event("batch_end");
    done["processed_lines"] = as_count(end);
    done["total_lines"] = as_count(total);
    done["rows"] = as_count(rows_.size());
    if (options_.progress_callback && options_.include_partial_rows) {
      done["partial_rows"] = std::make_shared<const std::vector<WamoMatchRow>>(rows_);
    }
    add_counts(done);
    notify(std::move(done));
  }
  cache_lookup_.reset();
}

void WorkflowRun::postprocess_rows() {
  auto postprocess_report = [&](std::string_view stage) {
    return [this, stage](std::size_t i) {
      if (i == 1 || i % 1000 == 0 || i == rows_.size()) {
        notify({{"event", std::string("postprocess_progress")},
                {"stage", std::string(stage)},
                {"processed", as_count(i)},
                {"rows", as_count(rows_.size())}});
      }
    };
  };
  split_pass(
      rows_.size(), true,
      [this](std::size_t i) {
        _check_wamo_id(rows_[i]);
        apply_status_category(rows_[i]);
      },
      postprocess_report("WAMO-IDs"));
  split_pass(rows_.size(), false, [this](std::size_t i) { _augment_observation_geometry(rows_[i]); },
                 postprocess_report("Geometrie"));
}

std::vector<std::string> WorkflowRun::evaluate_discovery_credit() {
  DiscoverySettings settings;
  settings.max_submission_delay_years = options_.max_submission_delay_years;
  settings.count_same_night_different_stations = options_.count_same_night_different_stations;
  settings.station_night = options_.station_night;
  // Passes the evaluation's events on through notify, which adds the stop check. The incoming
  // event is const, so a copy receives the default name when it has none.
  settings.progress_callback = [this](const ProgressEvent& event) {
    ProgressEvent relayed = event;
    if (progress_event_name(relayed).empty()) relayed["event"] = std::string("analysis_progress");
    notify(std::move(relayed));
  };
  std::vector<std::string> summary = evaluate_discovery(rows_, settings);
  notify({{"event", std::string("analysis_done")}, {"rows", as_count(rows_.size())}});
  return summary;
}

WamoRunResult WorkflowRun::make_result(std::vector<std::string>&& warnings, std::vector<std::string>&& summary,
                                       const std::vector<std::string>& cleanup, std::size_t total) {
  WamoRunResult result;
  for (const auto& row : rows_) {
    if (row.source == "found") ++result.matched_count;
    else if (row.source == "malformed") ++result.malformed_count;
    else if (row.source == "not_found") ++result.not_found_count;
    else if (row.source == "error") ++result.error_count;
  }
  {
    std::vector<std::string> all = std::move(warnings);
    for (const auto& row : rows_) all.emplace_back(ascii::trim_space(row.wamo_code_warning));
    all.insert(all.end(), cleanup.begin(), cleanup.end());
    std::set<std::string> seen;
    for (auto& warning : all) {
      if (warning.empty() || !seen.insert(warning).second) continue;
      result.warnings.push_back(std::move(warning));
    }
  }
  result.discovery_summary = std::move(summary);
  result.total_input_count = static_cast<int>(total);
  result.ignored_input_count = static_cast<int>(ignored_);
  result.duplicate_input_count = static_cast<int>(duplicates_);

  {
    ProgressEvent done{{"event", std::string("done")},
                       {"total_lines", as_count(total)},
                       {"rows", as_count(rows_.size())}};
    add_counts(done, true);
    notify(std::move(done));
  }
  result.rows = std::move(rows_);
  result.raw_payloads = std::move(payloads_);
  return result;
}

}  // namespace

BatchRows _extract_batch_payload_rows(const std::vector<ParsedObs80>& lines, const nlohmann::json& payload) {
  BatchRows result;
  if (lines.empty()) {
    result.keyed = true;
    return result;
  }
  if (lines.size() == 1) {
    result.rows = _extract_payload_rows(lines.front(), payload);
    result.keyed = true;
    return result;
  }
  if (!payload.is_object()) return result;

  BatchLineLookup lookup = _build_batch_line_lookup(lines);
  // Lines WAMO named, with how many rows it gave each.
  std::unordered_map<const ParsedObs80*, std::size_t> returned;
  // A text sent more than once is echoed once per copy that WAMO answers; the
  // lookup knows only its last copy. Its n-th echo is the n-th copy's answer,
  // so that every copy gets its own rows and none gets another's as well.
  std::unordered_map<const ParsedObs80*, std::vector<const ParsedObs80*>> copies;
  std::unordered_map<const ParsedObs80*, std::size_t> echoes;
  for (const auto& line : lines) {
    const ParsedObs80* known = _known_line_for_batch_key(line.query_line, lookup);
    copies[known != nullptr ? known : &line].push_back(&line);
  }
  auto copy_for_echo = [&](const ParsedObs80* known) {
    auto it = copies.find(known);
    if (it == copies.end()) return known;
    std::size_t& seen = echoes[known];
    const ParsedObs80* copy = it->second[std::min(seen, it->second.size() - 1)];
    ++seen;
    return copy;
  };
  bool keyed = false;

  for (std::string_view kind : KINDS) {
    auto it = payload.find(std::string(kind));
    if (it == payload.end()) continue;
    const nlohmann::json& value = *it;
    std::vector<const nlohmann::json*> entries;
    if (value.is_object() && has_line_key(value, lookup)) {
      entries.push_back(&value);
    } else {
      entries = _coerce_entries(value);
    }
    for (const nlohmann::json* entry : entries) {
      if (entry->is_object() && has_line_key(*entry, lookup)) {
        keyed = true;
        for (const auto& [key, items] : entry->items()) {
          if (!_looks_like_batch_obs80_key(key, lookup)) continue;
          const ParsedObs80* known = _known_line_for_batch_key(key, lookup);
          // An answer for a line that was never sent says nothing about the
          // lines that were; it must not become a row, let alone a winner.
          if (known == nullptr) {
            result.unsent_keys.emplace_back(ascii::trim_space(key));
            continue;
          }
          const ParsedObs80* copy = copy_for_echo(known);
          std::size_t& count = returned[copy];
          for (const nlohmann::json* item : _coerce_entries(items)) {
            for (auto& row : _row_from_payload_item(*copy, *item, kind)) {
              result.rows.push_back(std::move(row));
              ++count;
            }
          }
        }
        continue;
      }
      std::string text = entry_line_text(*entry);
      if (!_looks_like_batch_obs80_key(text, lookup)) continue;
      keyed = true;
      const ParsedObs80* known = _known_line_for_batch_key(text, lookup);
      if (known == nullptr) {
        result.unsent_keys.emplace_back(ascii::trim_space(text));
        continue;
      }
      const ParsedObs80* copy = copy_for_echo(known);
      std::size_t& count = returned[copy];
      for (auto& row : _row_from_payload_item(*copy, *entry, kind)) {
        result.rows.push_back(std::move(row));
        ++count;
      }
    }
  }

  result.keyed = keyed;
  if (keyed) {
    for (const auto& line : lines) {
      auto it = returned.find(&line);
      if (it != returned.end() && it->second == 0) result.rows.push_back(nothing_returned_row(line));
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (returned.count(&lines[i]) != 0) continue;
      result.rows.push_back(local_row(lines[i], "missing_batch_return", "missing_batch_return", MISSING_RETURN_REASON));
      result.missing_lines.push_back(i);
    }
  }
  return result;
}

std::vector<WamoCacheEntry> _split_batch_payload_for_single_cache(const std::vector<ParsedObs80>& lines,
                                                                  const nlohmann::json& payload) {
  std::vector<WamoCacheEntry> entries;
  if (!payload.is_object()) return entries;
  BatchLineLookup lookup = _build_batch_line_lookup(lines);
  std::unordered_map<std::string, nlohmann::json> split;
  // One answer per text: a text sent twice is echoed twice with the same
  // answer, and both echoes stored together would give every later copy two.
  std::unordered_map<std::string, const nlohmann::json*> first_echo;
  for (std::string_view kind : KINDS) {
    auto it = payload.find(std::string(kind));
    if (it == payload.end()) continue;
    for (const nlohmann::json* entry : _coerce_entries(*it)) {
      if (!entry->is_object()) continue;
      for (const auto& [key, items] : entry->items()) {
        if (!_looks_like_batch_obs80_key(key, lookup)) continue;
        BatchKeyTarget target = _target_line_for_batch_key(key, lookup);
        auto [echo, first] = first_echo.try_emplace(target.line().query_line, entry);
        if (!first && echo->second != entry) continue;
        auto [slot, inserted] = split.try_emplace(target.line().query_line);
        if (inserted) {
          slot->second = {{"found", nlohmann::json::array()},
                          {"malformed", nlohmann::json::array()},
                          {"not_found", nlohmann::json::array()}};
        }
        for (const nlohmann::json* item : _coerce_entries(items)) slot->second[std::string(kind)].push_back(*item);
      }
    }
  }
  std::unordered_set<std::string> stored;
  for (const auto& line : lines) {
    auto it = split.find(line.query_line);
    if (it == split.end() || !stored.insert(line.query_line).second) continue;
    entries.push_back({{line.query_line}, it->second});
  }
  return entries;
}

void _augment_observation_geometry(WamoMatchRow& row) {
  if (row.without_astrometry) return;
  std::optional<UtcTime> time = row.observation_datetime ? row.observation_datetime : row.submitted_at;
  if (!time) return;
  if (row.observed_elongation_deg) return;
  auto fixed = _extract_ra_dec_text_from_obs80_line(row.input_line);
  if (fixed && _parse_ra_dec_text(fixed->first, fixed->second)) {
    row.ra_text = fixed->first;
    row.dec_text = fixed->second;
  } else if (fixed) {
    if (row.ra_text.empty()) row.ra_text = fixed->first;
    if (row.dec_text.empty()) row.dec_text = fixed->second;
  }
  auto degrees = _parse_ra_dec_text(row.ra_text, row.dec_text);
  if (!degrees) return;
  std::optional<double> ecl_lon = _equatorial_to_ecliptic_lon(degrees->first, degrees->second);
  OppositionContext context = _compute_opposition_context(time, ecl_lon);
  row.observed_elongation_deg = context.elongation_deg;
  if (!row.opposition_index) row.opposition_index = context.opposition_index;
  if (!row.opposition_time_jd) row.opposition_time_jd = context.opposition_time_jd;
}

std::optional<std::string> no_line_answered_text(const WamoRunResult& result) {
  if (result.rows.empty()) return std::nullopt;
  for (const auto& row : result.rows) {
    if (row.source != "error") return std::nullopt;
  }
  const WamoMatchRow& first = result.rows.front();
  std::string error(ascii::trim_space(first.reason.empty() ? first.status_decoded : first.reason));
  // One line: a multi-line error text (an HTTP body) keeps its first line.
  error = error.substr(0, error.find_first_of("\r\n"));
  return "WAMO answered no line: " + error;
}

WamoRunResult run_wamo_workflow(const std::vector<std::string>& raw_lines, const WorkflowOptions& options) {
  WorkflowRun run(options);
  return run.run(raw_lines, std::vector<WamoIdentifier>(), {});
}

WamoRunResult run_wamo_request(const std::vector<std::string>& raw_lines, IdentifierList&& identifiers,
                               const WorkflowOptions& options) {
  WorkflowRun run(options);
  return run.run(raw_lines, std::move(identifiers.identifiers), identifiers.warnings);
}

}  // namespace vemora

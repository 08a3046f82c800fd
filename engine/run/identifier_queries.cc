// SPDX-License-Identifier: BSD-3-Clause
#include "engine/run/identifier_queries.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

#include "base/time.h"
#include "engine/cache/response_cache.h"
#include "engine/formats/obs80.h"
#include "engine/wamo/identifier_client.h"
#include "engine/wamo/identifier_decode.h"

namespace vemora {
namespace {

constexpr std::string_view UNKEYED_REASON = "WAMO answer was not keyed by the identifiers asked";
// Cached answers decoded into rows per piece of a batch.
constexpr std::size_t CACHE_DECODE_PIECE = 2000;

long long as_count(std::size_t n) { return static_cast<long long>(n); }

// Whether an identifier's own lines could go to WAMO in its place.
bool has_uploadable_line(const WamoIdentifier& identifier) {
  // One uploadable line is enough. add_rows decides by this whether a "not found" is final.
  for (const std::string& line : identifier.fallback_lines) {
    if (is_likely_upload_obs80_line(line)) return true;
  }
  return false;
}

RawPayloadKept kept_of(const WorkflowOptions& options) {
  return options.keep_raw_payloads ? RawPayloadKept::kWhole : RawPayloadKept::kWamoIdFields;
}

}  // namespace

// Reads the batch numbers that process_batch sets, so events belong after that point.
ProgressEvent IdentifierQueries::event(std::string name) const {
  return {{"event", std::move(name)}, {"batch_index", as_count(batch_index_)}, {"batch_count", as_count(batch_count_)}};
}

void IdentifierQueries::segment_range(ProgressEvent& event, const Segment& segment) const {
  event["start_line"] = as_count(segment.first_line);
  event["end_line"] = as_count(segment.first_line + segment.identifiers.size() - 1);
  event["first_line"] = segment.identifiers.front()->text;
  event["last_line"] = segment.identifiers.back()->text;
}

void IdentifierQueries::notify_segment_end(const Segment& segment, long long attempt) {
  ProgressEvent end = event("batch_segment_end");
  end["size"] = as_count(segment.identifiers.size());
  end["start_line"] = as_count(segment.first_line);
  end["end_line"] = as_count(segment.first_line + segment.identifiers.size() - 1);
  end["rows"] = as_count(hooks_.row_count());
  // Attempt 0 marks a batch settled without a request.
  end["attempt"] = attempt;
  hooks_.notify(std::move(end));
}

// Passes rows on to the run, except for identifiers that WAMO does not know but that have a line
// to send instead. Those drop their rows here and go to unanswered_, which process_batch returns.
void IdentifierQueries::add_rows(std::vector<WamoMatchRow>&& rows) {
  // The rows of one identifier stand together.
  for (std::size_t first = 0; first < rows.size();) {
    std::size_t end = first + 1;
    // Stays true only if all rows of the identifier say so; one other row keeps the whole group.
    bool not_found = rows[first].source == "not_found";
    while (end < rows.size() && rows[end].identifier == rows[first].identifier) {
      not_found = not_found && rows[end].source == "not_found";
      ++end;
    }
    auto asked = batch_identifiers_.find(rows[first].identifier);
    // An identifier without an uploadable line has no second way to be asked, so its "not found"
    // rows are kept.
    if (not_found && asked != batch_identifiers_.end() && has_uploadable_line(*asked->second.first)) {
      unanswered_.push_back(asked->second.first);
    } else {
      for (std::size_t i = first; i < end; ++i) hooks_.add_row(std::move(rows[i]));
    }
    first = end;
  }
}

std::vector<const WamoIdentifier*> IdentifierQueries::process_batch(
    const std::vector<const WamoIdentifier*>& identifiers, std::size_t batch_index, std::size_t batch_count,
    std::size_t first_line, WamoCacheLookup& lookup) {
  // Both members belong to a single batch and would otherwise carry over from the last call. They
  // hold pointers to the caller's identifiers, which must outlive this call.
  unanswered_.clear();
  batch_identifiers_.clear();
  if (identifiers.empty()) return {};
  for (std::size_t i = 0; i < identifiers.size(); ++i) {
    // A text given twice keeps its first place.
    batch_identifiers_.try_emplace(identifiers[i]->text, identifiers[i], i);
  }
  batch_index_ = batch_index;
  batch_count_ = batch_count;
  // Rows from this place on belong to this batch; the geometry step at the end starts here.
  const std::size_t first_row = hooks_.row_count();
  Segment batch{identifiers, first_line, 0};
  std::size_t first_missing = 0;
  std::vector<const WamoIdentifier*> missing = answer_from_cache(batch, first_missing, lookup);
  std::size_t line = first_line + first_missing;
  for (std::size_t start = 0; start < missing.size(); start += WAMO_IDENTIFIERS_PER_REQUEST) {
    const std::size_t end = std::min(missing.size(), start + WAMO_IDENTIFIERS_PER_REQUEST);
    Segment segment{{missing.begin() + static_cast<std::ptrdiff_t>(start),
                     missing.begin() + static_cast<std::ptrdiff_t>(end)},
                    line,
                    0};
    line += end - start;
    process_segment(std::move(segment));
  }
  // Must wait until the cache and all requests have added their rows, because it works on the
  // batch as a whole.
  remember_geometry_in_asked_order(first_row);
  return std::move(unanswered_);
}

void IdentifierQueries::remember_geometry_in_asked_order(std::size_t first_row) {
  // (place of the row's identifier in the batch, place of the row in the run)
  std::vector<std::pair<std::size_t, std::size_t>> order;
  const std::size_t end = hooks_.row_count();
  order.reserve(end - first_row);
  for (std::size_t i = first_row; i < end; ++i) {
    auto asked = batch_identifiers_.find(hooks_.row(i).identifier);
    // Rows under an identifier that was not asked get a place behind all others. The row's own
    // place comes second in the pair and keeps the rows of one identifier in order.
    order.emplace_back(asked == batch_identifiers_.end() ? batch_identifiers_.size() : asked->second.second, i);
  }
  // Rows stay where they are; a batch answered all alike is in order already.
  if (!std::is_sorted(order.begin(), order.end())) std::sort(order.begin(), order.end());
  for (const auto& [place, i] : order) _remember_identifier_row_geometry(hooks_.row(i));
}

std::vector<const WamoIdentifier*> IdentifierQueries::answer_from_cache(const Segment& segment,
                                                                        std::size_t& first_missing,
                                                                        WamoCacheLookup& lookup) {
  const std::vector<const WamoIdentifier*>& identifiers = segment.identifiers;
  std::vector<const WamoIdentifier*> missing;
  std::size_t hits = 0;
  {
    // Piece by piece, each piece's answers made rows before the next is
    // read: a large batch would otherwise hold every answer and row twice.
    for (std::size_t start = 0; start < identifiers.size(); start += CACHE_DECODE_PIECE) {
      const std::size_t end = std::min(identifiers.size(), start + CACHE_DECODE_PIECE);
      std::vector<std::vector<std::string>> groups;
      groups.reserve(end - start);
      // Each identifier is looked up alone, matching the "single" entries that query_with_retries
      // saves, so a hit does not depend on how batches were cut.
      for (std::size_t i = start; i < end; ++i) groups.push_back({identifiers[i]->text});
      std::vector<std::vector<WamoMatchRow>> rows(groups.size());
      std::vector<nlohmann::json> payloads(options_.keep_raw_payloads ? groups.size() : 0);
      const std::vector<char> found = lookup.load_each(groups, [&](std::size_t group, nlohmann::json&& payload) {
        // group counts within the piece, hence the start added to find the identifier.
        IdentifierRows decoded =
            _extract_identifier_payload_rows({identifiers[start + group]}, payload, kept_of(options_));
        if (!decoded.keyed) throw std::runtime_error("cached answer is not keyed");
        for (WamoMatchRow& row : decoded.rows) row.answered_from_cache = true;
        // Stored by place and added only in the loop below, so the rows go out in asked order. The
        // payload is moved after decoding, which still reads it.
        rows[group] = std::move(decoded.rows);
        if (options_.keep_raw_payloads) payloads[group] = std::move(payload);
      });
      for (std::size_t i = start; i < end; ++i) {
        if (found[i - start]) {
          ++hits;
          // Must come before add_rows, which takes the rows away.
          if (found[i - start] == FOUND_IN_CACHE_STALE) stale_rows_ += rows[i - start].size();
          add_rows(std::move(rows[i - start]));
          if (options_.keep_raw_payloads) hooks_.keep_payload(std::move(payloads[i - start]));
        } else {
          // Set at the first miss only; without a miss it keeps the caller's value.
          if (missing.empty()) first_missing = i;
          missing.push_back(identifiers[i]);
        }
      }
    }
  }
  if (hits > 0) {
    ProgressEvent hit = event("cache_hit");
    hit["size"] = as_count(identifiers.size());
    hit["hits"] = as_count(hits);
    hit["misses"] = as_count(missing.size());
    hit["rows"] = as_count(hooks_.row_count());
    hooks_.notify(std::move(hit));
  }
  // When only the cache may be used, each miss becomes an error row. Clearing the list afterwards
  // keeps process_batch from sending requests.
  if (!missing.empty() && is_wamo_cache_only()) {
    for (const WamoIdentifier* identifier : missing) {
      const std::string text = "WAMO cache miss (single, 1 line): " + identifier->text;
      add_rows(_identifier_status_rows(*identifier, "error", "cache_miss", text, text));
      hooks_.keep_payload({{"error", text}, {"cache_only", true}});
    }
    missing.clear();
  }
  if (missing.empty()) {
    notify_segment_end(segment, 0);
  } else {
    // The answers of what goes out are stored: the snapshot's read lock
    // would keep those stores waiting.
    lookup.release_snapshot();
  }
  return missing;
}

// Asks for a segment in one request and, if its attempts fail, halves it until the parts succeed
// or hold one identifier. An identifier that spoils a shared request thus ends up alone, and the
// others still get their answers.
void IdentifierQueries::process_segment(Segment segment) {
  if (segment.identifiers.empty()) return;
  if (segment.identifiers.size() == 1) {
    query_single(*segment.identifiers.front());
    return;
  }
  std::string reason;
  if (query_with_retries(segment, reason)) return;

  const std::size_t size = segment.identifiers.size();
  const std::size_t left_size = std::max<std::size_t>(1, size / 2);
  const std::size_t right_size = size - left_size;
  ProgressEvent split = event("batch_split");
  split["size"] = as_count(size);
  split["left_size"] = as_count(left_size);
  split["right_size"] = as_count(right_size);
  split["next_size"] = as_count(std::max(left_size, right_size));
  split["reason"] = reason;
  split["depth"] = static_cast<long long>(segment.depth + 1);
  segment_range(split, segment);
  hooks_.notify(std::move(split));
  const auto middle = segment.identifiers.begin() + static_cast<std::ptrdiff_t>(left_size);
  // The left half is finished before the right one starts, so requests go out in the order asked.
  process_segment({{segment.identifiers.begin(), middle}, segment.first_line, segment.depth + 1});
  process_segment({{middle, segment.identifiers.end()}, segment.first_line + left_size, segment.depth + 1});
}

// True means the rows are added and the end is reported. False means the attempts are used up,
// with the last failure in reason for the split event; no rows were accepted from an unkeyed
// answer.
bool IdentifierQueries::query_with_retries(const Segment& segment, std::string& reason) {
  std::vector<std::string> texts;
  texts.reserve(segment.identifiers.size());
  for (const WamoIdentifier* identifier : segment.identifiers) texts.push_back(identifier->text);
  for (int attempt = 1; attempt <= WAMO_BATCH_ATTEMPTS; ++attempt) {
    // The first attempt goes out at once; later ones wait and report the reason of the failure
    // before them.
    if (attempt > 1) {
      ProgressEvent wait = event("batch_retry_wait");
      wait["size"] = as_count(segment.identifiers.size());
      wait["attempt"] = static_cast<long long>(attempt);
      // Whole seconds are for the event only; the sleep below uses the exact wait.
      wait["wait_seconds"] =
          static_cast<long long>(std::chrono::round<std::chrono::seconds>(options_.retry_wait).count());
      wait["reason"] = reason;
      segment_range(wait, segment);
      hooks_.notify(std::move(wait));
      sleep_for(options_.retry_wait);
    }
    try {
      nlohmann::json payload =
          query_wamo_identifiers(texts, options_.api_url, options_.timeout, options_.stop_requested);
      IdentifierRows decoded = _extract_identifier_payload_rows(segment.identifiers, payload, kept_of(options_));
      if (decoded.keyed) {
        // Split for the cache while the payload is still whole; keeping it below moves it away.
        std::vector<WamoCacheEntry> singles = _split_identifier_payload_for_single_cache(segment.identifiers, payload);
        if (!singles.empty()) save_wamo_cache_payloads("single", options_.api_url, singles);
        if (options_.keep_raw_payloads) hooks_.keep_payload(std::move(payload));
        add_rows(std::move(decoded.rows));
        notify_segment_end(segment, attempt);
        return true;
      }
      // An answer that cannot be matched to the identifiers counts as a failed attempt and is
      // tried again.
      reason = UNKEYED_REASON;
    } catch (const WamoRequestStopped&) {
      // Handled ahead of the general case so that a stop ends the run instead of counting as a
      // failure to retry.
      throw WorkflowStopped();
    } catch (const std::exception& error) {
      reason = error.what();
    }
    // Announced only if another attempt follows, and under that attempt's number.
    if (attempt < WAMO_BATCH_ATTEMPTS) {
      ProgressEvent retry = event("batch_retry");
      retry["size"] = as_count(segment.identifiers.size());
      retry["attempt"] = static_cast<long long>(attempt + 1);
      retry["reason"] = reason;
      segment_range(retry, segment);
      hooks_.notify(std::move(retry));
    }
  }
  return false;
}

// The end of the splitting: this method makes one call and does not repeat it. Except for a stop,
// a failed request becomes an error row, so one bad identifier does not end the batch.
void IdentifierQueries::query_single(const WamoIdentifier& identifier) {
  nlohmann::json payload;
  try {
    payload = query_wamo_identifiers({identifier.text}, options_.api_url, options_.timeout, options_.stop_requested);
  } catch (const WamoRequestStopped&) {
    throw WorkflowStopped();
  } catch (const std::exception& error) {
    add_rows(_identifier_status_rows(identifier, "error", "error", error.what(), error.what()));
    // A failed request still hands over a payload, an empty object.
    hooks_.keep_payload(nlohmann::json::object());
    return;
  }
  IdentifierRows decoded = _extract_identifier_payload_rows({&identifier}, payload, kept_of(options_));
  if (decoded.keyed) {
    // A one-identifier request is cached under that identifier already.
    add_rows(std::move(decoded.rows));
  } else {
    // The answer's own error text is preferred; the fixed text stands in when there is none.
    const std::string error = _payload_text(payload, "error");
    const std::string text = error.empty() ? std::string(IDENTIFIER_UNREADABLE_TEXT) : error;
    add_rows(_identifier_status_rows(identifier, "error", "error", text, text));
  }
  // Comes last because it moves the payload that the error text is read from. An answer that is
  // not an object is kept as an empty one.
  hooks_.keep_payload(payload.is_object() ? std::move(payload) : nlohmann::json::object());
}

}  // namespace vemora

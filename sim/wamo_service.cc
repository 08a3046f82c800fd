// SPDX-License-Identifier: BSD-3-Clause
#include "sim/wamo_service.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "base/ascii_text.h"
#include "engine/formats/obs80.h"
#include "sim/loopback_server.h"

namespace vemora::sim {
namespace {

// Answers a list of observation identifiers with what is held about them. The handler reads the
// body into strings, answer_wamo sorts each by its shape into found, not found or malformed, and
// the result leaves as JSON through wamo_payload or as sentences through wamo_text. Lines the
// store lacks may still match made-up numbered objects, which are built for one request and then
// dropped. Faults act at two points: some replace the response before any lookup, others only
// reshape the JSON.
bool is_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
using ascii::is_digit;

// True for empty text, so callers check the length themselves.
bool all_alnum(std::string_view text) {
  for (char c : text) {
    if (!is_alnum(c)) return false;
  }
  return true;
}

// "YYYY-MM-DDTHH:MM:SS.mmm_" followed by eight counter characters.
bool is_submission_id(std::string_view text) {
  // A "d" stands for any digit and every other character must match itself. With the eight counter
  // characters an id is 32 long, as in "2024-01-02T03:04:05.678_00004C92".
  static constexpr std::string_view SHAPE = "dddd-dd-ddTdd:dd:dd.ddd_";
  if (text.size() != SHAPE.size() + 8) return false;
  for (std::size_t i = 0; i < SHAPE.size(); ++i) {
    if (SHAPE[i] == 'd' ? !is_digit(text[i]) : text[i] != SHAPE[i]) return false;
  }
  return all_alnum(text.substr(SHAPE.size()));
}

// A 32-character submission id followed by "_" and two digits, such as "_01".
bool is_block_id(std::string_view text) {
  return text.size() == 35 && is_submission_id(text.substr(0, 32)) && text[32] == '_' && is_digit(text[33]) &&
         is_digit(text[34]);
}

bool is_obsid(std::string_view text) { return text.size() == 25 && all_alnum(text); }

// "<trkSub> <station>": up to eight letters or digits, one blank, a station code.
bool split_trksub(std::string_view text, std::string_view& trksub, std::string_view& station) {
  auto blank = text.find(' ');
  // The size test leaves exactly three characters for the station: "ABC123 F51" has its blank at 6
  // and a size of 10.
  if (blank == std::string_view::npos || blank == 0 || blank > 8 || text.size() != blank + 4) return false;
  trksub = text.substr(0, blank);
  station = text.substr(blank + 1);
  return all_alnum(trksub) && all_alnum(station);
}

bool is_obs80_line(std::string_view text) {
  auto parsed = ParsedObs80::from_line(text);
  return parsed.observation_datetime.has_value() && parsed.station.size() == 3;
}

nlohmann::json item_of(const ObservationStore& store, const ObservationRecord& stored, const char* input_type) {
  // Declared in this scope because the reference returned by as_now may point into it while the
  // JSON is being built.
  ObservationRecord scratch;
  const ObservationRecord& record = store.as_now(stored, scratch);
  auto text_or_null = [](const std::string& text) { return text.empty() ? nlohmann::json(nullptr) : nlohmann::json(text); };
  const std::string& obs80 = record.archived_obs80.empty() ? record.obs80 : record.archived_obs80;
  return {{"iau_desig", text_or_null(record.iau_desig)},
          {"input_type", input_type},
          // "Astrometry will be suppressed for unpublished observations."
          {"obs80", record.astrometry ? nlohmann::json(obs80) : nlohmann::json(nullptr)},
          {"obsid", record.obsid},
          {"obssubid", nullptr},
          {"ref", text_or_null(record.ref)},
          {"status", text_or_null(record.status)},
          {"status_decoded", status_sentence(record)},
          {"submission_block_id", record.submission_block_id},
          {"submission_id", record.submission_id}};
}

nlohmann::json items_of(const ObservationStore& store, const std::vector<const ObservationRecord*>& records,
                        const char* input_type) {
  nlohmann::json items = nlohmann::json::array();
  for (const auto* record : records) items.push_back(item_of(store, *record, input_type));
  return items;
}

// Made-up objects of the numbers asked about in one request, with their
// records by line and by query form.
class NumberedLookup {
 public:
  explicit NumberedLookup(const NumberedCatalog& catalog) : catalog_(catalog) {}

  // Returns null when the line names no number or matches no record of its object. The first line
  // of a number builds the object and both indexes, and later lines reuse them. The pointer stays
  // good as long as this lookup, since map entries do not move and the records are not changed
  // after they are built.
  const ObservationRecord* find_line(const std::string& line) {
    const std::uint64_t number = catalog_.number_of_line(line);
    if (number == 0) return nullptr;
    auto [it, added] = objects_.try_emplace(number);
    Entry& entry = it->second;
    if (added) {
      entry.object = catalog_.object(number);
      for (std::size_t i = 0; i < entry.object.records.size(); ++i) {
        // emplace keeps the first record when two share the same text or query form.
        entry.by_line.emplace(entry.object.records[i].obs80, i);
        entry.by_query.emplace(ParsedObs80::from_line(entry.object.records[i].obs80).query_line, i);
      }
    }
    // The exact text is tried first, so the looser query form decides only when no record has the
    // same line.
    auto exact = entry.by_line.find(line);
    if (exact != entry.by_line.end()) return &entry.object.records[exact->second];
    auto query = entry.by_query.find(ParsedObs80::from_line(line).query_line);
    return query == entry.by_query.end() ? nullptr : &entry.object.records[query->second];
  }

 private:
  struct Entry {
    NumberedObject object;
    std::map<std::string, std::size_t> by_line;
    std::map<std::string, std::size_t> by_query;
  };
  const NumberedCatalog& catalog_;
  std::map<std::uint64_t, Entry> objects_;
};

}  // namespace

// Takes the longest delay among the lines, not their sum: lines asking for 200 and 500 ms make the
// request wait 500 ms. Identifiers that are not line-sized add nothing.
int numbered_wamo_delay_ms(const NumberedCatalog& numbered, const std::vector<std::string>& identifiers) {
  int delay = 0;
  for (const auto& id : identifiers) {
    if (id.size() != 80 && id.size() != 160) continue;
    if (const auto* scenario = numbered.override_of(numbered.number_of_line(id))) {
      delay = std::max(delay, scenario->wamo_delay_ms);
    }
  }
  return delay;
}

std::string malformed_message(const std::string& identifier) {
  return "Note that one or more of your lines including \"" + identifier +
         "\" could not be parsed as an obsid, trksub, submission_id, or submission_block_id.";
}

// Makes one entry per identifier, in request order, keeping its position. Without a catalog, only
// the store is searched.
WamoAnswer answer_wamo(const ObservationStore& store, const std::vector<std::string>& identifiers,
                       const NumberedCatalog* numbered) {
  WamoAnswer answer;
  std::optional<NumberedLookup> made_up;
  if (numbered != nullptr) made_up.emplace(*numbered);
  for (std::size_t i = 0; i < identifiers.size(); ++i) {
    const std::string& id = identifiers[i];
    // This word is a switch for the plain-text answer rather than an identifier, so it gets no
    // entry and is not counted, though it still takes up an index.
    if (id == "string") {
      answer.text_mode = true;
      continue;
    }
    WamoAnswer::Entry entry{i, id, "found", nlohmann::json::array(), {}};
    std::string_view trksub, station;
    const bool obs80_sized = id.size() == 80 || id.size() == 160;
    // A held line is found by its text alone; reading a line is only needed for the others.
    const ObservationRecord* record = obs80_sized ? store.find_line(id) : nullptr;
    // The store comes first, so a held line wins over a made-up one.
    if (record == nullptr && obs80_sized && made_up) record = made_up->find_line(id);
    if (record != nullptr) {
      entry.items.push_back(item_of(store, *record, "obs80"));
    } else if (obs80_sized && is_obs80_line(id)) {
      // not held: answered as not found below
    } else if (is_block_id(id)) {
      entry.items = items_of(store, store.find_block(id), "submission_block_id");
    } else if (is_submission_id(id)) {
      entry.items = items_of(store, store.find_submission(id), "submission_id");
    } else if (is_obsid(id)) {
      entry.items = items_of(store, store.find_obsid(id), "obsid");
    } else if (split_trksub(id, trksub, station)) {
      entry.items = items_of(store, store.find_trksub(trksub, station), "trkSub");
    } else {
      entry.kind = "malformed";
      entry.message = malformed_message(id);
    }
    // Entries start out as "found", so a well-formed identifier without any records is corrected
    // here, before the counting.
    if (entry.kind == "found" && entry.items.empty()) entry.kind = "not_found";
    if (entry.kind == "found") ++answer.found;
    if (entry.kind == "not_found") ++answer.not_found;
    if (entry.kind == "malformed") ++answer.malformed;
    answer.entries.push_back(std::move(entry));
  }
  return answer;
}

// Takes the answer by value so that the items can be moved out instead of copied.
nlohmann::json wamo_payload(WamoAnswer answer, const Fault* fault) {
  nlohmann::json found = nlohmann::json::array();
  nlohmann::json malformed = nlohmann::json::array();
  nlohmann::json not_found = nlohmann::json::array();
  const bool unkeyed = fault != nullptr && fault->kind == FaultKind::kUnkeyed;
  for (auto& entry : answer.entries) {
    // A dropped identifier appears in none of the three lists, although the handler's counters
    // still include it. It can be chosen by text, which hits every repeat of it, or by its
    // position in the request.
    if (fault != nullptr && fault->kind == FaultKind::kDropLines &&
        (fault->lines.count(entry.identifier) || fault->indices.count(entry.index))) {
      continue;
    }
    if (entry.kind == "found") {
      // Normally each identifier wraps its items, as in [{"id": [item]}]; unkeyed puts the bare
      // items straight into the list, as in [item], so the client cannot see which identifier they
      // answer.
      if (unkeyed) {
        for (auto& item : entry.items) found.push_back(std::move(item));
      } else {
        nlohmann::json keyed = nlohmann::json::object();
        keyed[entry.identifier] = std::move(entry.items);
        found.push_back(std::move(keyed));
      }
    } else if (entry.kind == "malformed") {
      malformed.push_back(nlohmann::json::array({entry.identifier, entry.message}));
    } else {
      not_found.push_back(entry.identifier);
    }
  }
  return {{"found", std::move(found)}, {"malformed", std::move(malformed)}, {"not_found", std::move(not_found)}};
}

// Found sentences come first and malformed messages after them, whatever the request order.
// Identifiers that were not found leave no trace in the text.
std::string wamo_text(const WamoAnswer& answer) {
  std::string text;
  for (const auto& entry : answer.entries) {
    if (entry.kind != "found") continue;
    for (const auto& item : entry.items) text += item.at("status_decoded").get<std::string>() + "\n";
  }
  for (const auto& entry : answer.entries) {
    if (entry.kind == "malformed") text += entry.message + "\n";
  }
  return text;
}

// The order of steps matters: the request is recorded first, then a fault may replace the answer,
// and only then is a bad body refused. So even a malformed request is counted and can use up a
// fault. The handler holds context by reference, so it must outlive the server.
void register_wamo_service(httplib::Server& server, ServiceContext& context) {
  server.Get(WAMO_PATH, [&context](const httplib::Request& req, httplib::Response& res) {
    std::vector<std::string> identifiers;
    std::string problem;
    if (req.has_header(BODY_ERROR_HEADER)) {
      problem = req.get_header_value(BODY_ERROR_HEADER);
    } else {
      // With exceptions off, invalid JSON yields a discarded value, which is not an array and so
      // ends up in the same refusal.
      auto body = nlohmann::json::parse(req.body, nullptr, /*allow_exceptions=*/false);
      if (!body.is_array()) {
        problem = "the body must be a JSON array of strings";
      } else {
        for (const auto& element : body) {
          if (!element.is_string()) {
            problem = "the body must be a JSON array of strings";
            break;
          }
          identifiers.push_back(element.get<std::string>());
        }
      }
    }
    // Drops strings collected before a bad element, so a refused request is recorded with no
    // lines.
    if (!problem.empty()) identifiers.clear();
    ServiceCounters delta;
    for (const auto& id : identifiers) delta.lines += id == "string" ? 0 : 1;
    context.stats.count_request(WAMO_SERVICE, record_request(req, identifiers));

    auto fault = context.faults.take(WAMO_SERVICE);
    if (fault) {
      delta.faulted = 1;
      if (apply_transport_fault(*fault, res)) {
        // Lines are counted here but found, not_found and malformed stay zero, because no lookup
        // took place.
        context.stats.add(WAMO_SERVICE, delta);
        return;
      }
    }
    if (!problem.empty()) {
      delta.bad_requests = 1;
      context.stats.add(WAMO_SERVICE, delta);
      answer_bad_request(res, problem);
      return;
    }
    // Comes on top of any delay the fault has already caused.
    if (int delay = numbered_wamo_delay_ms(context.numbered, identifiers); delay > 0) {
      wait_for_delay(std::chrono::milliseconds(delay));
    }
    auto answer = answer_wamo(context.store, identifiers, &context.numbered);
    delta.found = answer.found;
    delta.not_found = answer.not_found;
    delta.malformed = answer.malformed;
    context.stats.add(WAMO_SERVICE, delta);
    // Returns before wamo_payload, so faults that reshape the JSON have no effect on a text
    // answer.
    if (answer.text_mode) {
      res.set_content(wamo_text(answer), "text/plain; charset=utf-8");
      return;
    }
    auto payload = wamo_payload(std::move(answer), fault ? &*fault : nullptr);
    // Identifiers are echoed back and may hold invalid UTF-8; replace substitutes those bytes,
    // where the default handler would throw.
    res.set_content(payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
  });
}

}  // namespace vemora::sim

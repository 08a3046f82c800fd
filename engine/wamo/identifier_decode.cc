// SPDX-License-Identifier: BSD-3-Clause
#include "engine/wamo/identifier_decode.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "base/ascii_text.h"
#include "engine/formats/elongation_memory.h"

namespace vemora {
namespace {

using nlohmann::json;
using std::string_view;

// Turns WAMO's answer about a list of identifiers into match rows, or into one small payload per
// identifier for the cache. Both paths go through AnswerReader, which matches the payload's keys
// to the asked identifiers by trimmed text and collects the records or the refusal for each. The
// results then follow the order of asking: records win over a refusal, and an identifier with
// neither counts as not found. The collected answers point into the payload, so it must outlive
// them.
constexpr string_view KINDS[] = {"found", "malformed", "not_found"};
constexpr string_view MALFORMED_TEXT = "WAMO could not read this identifier";

constexpr string_view trim(string_view s) { return ascii::trim_space(s); }

void mark_identifier(WamoMatchRow& row, const WamoIdentifier& identifier) {
  row.identifier = identifier.text;
  row.identifier_kind = identifier.kind;
  row.ack_submission_id = identifier.ack_submission_id;
  row.ack_line = identifier.ack_line;
  // An obsID already in the row stands; the asked one only fills a gap. For other kinds the field
  // is left as it is, as their text is no obsID.
  if (row.obs_id.empty() && identifier.kind == IDENTIFIER_OBSID) row.obs_id = identifier.text;
}

// A found record: an object with a field WAMO puts in every record.
bool is_record(const json& value) {
  if (!value.is_object()) return false;
  for (string_view key : {"obs80", "obsid", "status", "status_decoded", "submission_id"}) {
    if (value.contains(key)) return true;
  }
  return false;
}

// `records` does not own what it points to. `malformed` has three states: absent means not
// refused, an empty text means refused without a note, and any other text is the note.
struct Answer {
  std::vector<const json*> records;
  std::optional<std::string> malformed;  // WAMO's note, when it refused the identifier
};

// What the answer says for each identifier; none when it cannot be read
// identifier by identifier.
class AnswerReader {
 public:
  // Maps each trimmed text to its position in the list. When two texts trim to the same key,
  // try_emplace keeps the first position and answers go there.
  explicit AnswerReader(const std::vector<const WamoIdentifier*>& identifiers) : answers_(identifiers.size()) {
    for (std::size_t i = 0; i < identifiers.size(); ++i) index_.try_emplace(std::string(trim(identifiers[i]->text)), i);
  }

  // Moves the collected answers out, so a reader serves for one call. An object with none of the
  // three keys gives nullopt, which is different from answers that are all empty.
  std::optional<std::vector<Answer>> read(const json& payload) {
    if (!payload.is_object()) return std::nullopt;
    bool lists = false;
    for (string_view kind : KINDS) lists = lists || payload.contains(kind);
    if (!lists) return std::nullopt;
    std::vector<const json*> bare;
    if (auto it = payload.find("found"); it != payload.end()) read_found(*it, bare);
    if (!bare.empty()) {
      // A record without an identifier as its key can be assigned only when a single one was
      // asked. With more, the whole payload counts as unreadable instead of guessing the owner.
      if (answers_.size() != 1) return std::nullopt;
      answers_[0].records.insert(answers_[0].records.end(), bare.begin(), bare.end());
    }
    if (auto it = payload.find("malformed"); it != payload.end()) read_malformed(*it);
    return std::move(answers_);
  }

 private:
  const std::size_t* find(string_view key) const {
    auto it = index_.find(std::string(trim(key)));
    return it == index_.end() ? nullptr : &it->second;
  }

  bool names_an_identifier(const json& object) const {
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (find(it.key()) != nullptr) return true;
    }
    return false;
  }

  void read_found(const json& value, std::vector<const json*>& bare) {
    std::vector<const json*> entries;
    // An object keyed directly by asked identifiers is kept whole as one entry, so that the loop
    // below can match its keys.
    if (value.is_object() && names_an_identifier(value)) {
      entries.push_back(&value);
    } else {
      entries = _coerce_entries(value);
    }
    for (const json* entry : entries) {
      if (!entry->is_object()) continue;
      bool named = false;
      for (auto it = entry->begin(); it != entry->end(); ++it) {
        const std::size_t* index = find(it.key());
        if (index == nullptr) continue;
        named = true;
        // Records are appended, so an identifier that occurs in several entries keeps those of all
        // of them.
        for (const json* item : _coerce_entries(it.value())) answers_[*index].records.push_back(item);
      }
      // An entry keyed by something never asked is no answer of ours.
      if (!named && is_record(*entry)) bare.push_back(entry);
    }
  }

  // Accepts three forms: a list of identifier and note, the bare identifier, and an object from
  // identifier to note. Identifiers never asked are ignored, and a later mention replaces the note
  // of an earlier one.
  void read_malformed(const json& value) {
    for (const json* entry : _coerce_entries(value)) {
      if (entry->is_array() && !entry->empty() && (*entry)[0].is_string()) {
        const std::size_t* index = find((*entry)[0].get_ref<const std::string&>());
        if (index == nullptr) continue;
        answers_[*index].malformed = entry->size() > 1 ? std::string(trim(_json_text_form((*entry)[1]))) : "";
      } else if (entry->is_string()) {
        if (const std::size_t* index = find(entry->get_ref<const std::string&>())) answers_[*index].malformed = "";
      } else if (entry->is_object()) {
        for (auto it = entry->begin(); it != entry->end(); ++it) {
          if (const std::size_t* index = find(it.key())) {
            answers_[*index].malformed = std::string(trim(_json_text_form(it.value())));
          }
        }
      }
    }
  }

  std::vector<Answer> answers_;
  std::unordered_map<std::string, std::size_t> index_;
};

void append_answer_rows(std::vector<WamoMatchRow>& rows, const WamoIdentifier& identifier, const Answer& answer,
                        RawPayloadKept kept) {
  // Records are tested first, so a refusal of the same identifier is dropped once there is
  // something to show.
  if (!answer.records.empty()) {
    for (const json* record : answer.records) rows.push_back(_identifier_record_row(identifier, *record, kept));
    return;
  }
  std::vector<WamoMatchRow> status;
  if (answer.malformed) {
    // A refusal without a note gets the standard sentence, which then serves as both the status
    // text and the reason.
    const std::string text = answer.malformed->empty() ? std::string(MALFORMED_TEXT) : *answer.malformed;
    status = _identifier_status_rows(identifier, "malformed", "malformed", text, text);
  } else {
    status = _identifier_status_rows(identifier, "not_found", "not_found", IDENTIFIER_NOT_FOUND_TEXT, "");
  }
  for (auto& row : status) rows.push_back(std::move(row));
}

}  // namespace

WamoMatchRow _identifier_record_row(const WamoIdentifier& identifier, const json& item, RawPayloadKept kept) {
  // As given: the leading blanks of a provisional designation's line are its columns.
  std::string obs80;
  if (item.is_object()) {
    auto it = item.find("obs80");
    if (it != item.end() && it->is_string()) obs80 = it->get<std::string>();
  }
  while (!obs80.empty() && (obs80.back() == '\n' || obs80.back() == '\r')) obs80.pop_back();
  // A line of blanks alone counts as no line at all.
  if (trim(obs80).empty()) obs80.clear();
  std::optional<ParsedObs80> parsed;
  if (!obs80.empty()) parsed = ParsedObs80::from_line_alone(obs80);
  // Time, right ascension and declination must all be there; a line lacking one of them is handled
  // like no line.
  const bool astrometry = parsed && parsed->observation_datetime && parsed->ra_deg && parsed->dec_deg;
  WamoMatchRow row;
  if (astrometry) {
    row = _found_item_row(*parsed, item, kept);
  } else {
    // An empty ParsedObs80 is passed so that the readable parts of an incomplete line do not enter
    // the row.
    row = _found_item_row(ParsedObs80{}, item, kept);
    row.without_astrometry = true;
    // The line the user holds for it, else whatever WAMO gave, is shown; it
    // gives the row no time or place.
    row.input_line = identifier.fallback_lines.size() == 1 ? identifier.fallback_lines.front() : obs80;
    if (row.reason.empty()) row.reason = WITHOUT_ASTROMETRY_REASON;
  }
  // Has to follow the assignments above, which replace the whole row, and precede the cut below,
  // which may need the obsID filled in here.
  mark_identifier(row, identifier);
  if (!astrometry && !row.obs_id.empty()) {
    // No line was there to take the echo off the sentence: it goes up to "(obsID)".
    const std::size_t at = row.status_decoded.find("(" + row.obs_id + ")");
    // With the obsID ID1, "abc (ID1) text" loses its first four characters and becomes "(ID1)
    // text". A sentence without the bracketed obsID stays as it is.
    if (at != std::string::npos && at > 0) row.status_decoded.erase(0, at);
  }
  return row;
}

// Gives one row per line held for the identifier, all with the same status. Without lines a single
// row is made from an empty ParsedObs80, so the identifier does not vanish from the results.
std::vector<WamoMatchRow> _identifier_status_rows(const WamoIdentifier& identifier, string_view source,
                                                  string_view status_code, string_view text, string_view reason) {
  auto make = [&](const ParsedObs80& line) {
    WamoMatchRow row = _row_for_line(line);
    row.source = std::string(source);
    row.status = std::string(status_code);
    row.status_code = std::string(status_code);
    row.status_decoded = std::string(text);
    row.raw_status_decoded = std::string(text);
    row.reason = std::string(reason);
    mark_identifier(row, identifier);
    return row;
  };
  std::vector<WamoMatchRow> rows;
  for (const std::string& line : identifier.fallback_lines) rows.push_back(make(ParsedObs80::from_line_alone(line)));
  if (rows.empty()) rows.push_back(make(ParsedObs80{}));
  return rows;
}

// Hands the row's own elongation and opposition values over together with its line and time, then
// overwrites all three with the context that comes back.
void _remember_identifier_row_geometry(WamoMatchRow& row) {
  const OppositionContext own{row.observed_elongation_deg, row.opposition_index, row.opposition_time_jd};
  const OppositionContext taken = _remember_line_elongation(row.input_line, row.observation_datetime, own);
  row.observed_elongation_deg = taken.elongation_deg;
  row.opposition_index = taken.opposition_index;
  row.opposition_time_jd = taken.opposition_time_jd;
}

// `keyed` is set only when the payload could be read identifier by identifier. An identifier
// contributes at least one row then, so the rows stay grouped in the order of asking.
IdentifierRows _extract_identifier_payload_rows(const std::vector<const WamoIdentifier*>& identifiers,
                                                const json& payload, RawPayloadKept kept) {
  IdentifierRows result;
  std::optional<std::vector<Answer>> answers = AnswerReader(identifiers).read(payload);
  if (!answers) return result;
  result.keyed = true;
  for (std::size_t i = 0; i < identifiers.size(); ++i) {
    append_answer_rows(result.rows, *identifiers[i], (*answers)[i], kept);
  }
  return result;
}

// Each entry has the shape AnswerReader reads, with exactly one of the three lists filled. Two
// records for A give found [{"A": [r1, r2]}] and empty malformed and not_found. An unreadable
// payload gives no entries.
std::vector<WamoCacheEntry> _split_identifier_payload_for_single_cache(
    const std::vector<const WamoIdentifier*>& identifiers, const json& payload) {
  std::vector<WamoCacheEntry> entries;
  std::optional<std::vector<Answer>> answers = AnswerReader(identifiers).read(payload);
  if (!answers) return entries;
  entries.reserve(identifiers.size());
  for (std::size_t i = 0; i < identifiers.size(); ++i) {
    const std::string& text = identifiers[i]->text;
    const Answer& answer = (*answers)[i];
    // Created as arrays so that the unused ones are written as [] and not as null.
    json found = json::array();
    json malformed = json::array();
    json not_found = json::array();
    if (!answer.records.empty()) {
      json records = json::array();
      // Copies the records, so the entries no longer depend on the payload.
      for (const json* record : answer.records) records.push_back(*record);
      json keyed = json::object();
      keyed[text] = std::move(records);
      found.push_back(std::move(keyed));
    } else if (answer.malformed) {
      // An empty note is stored too, so that the identifier still reads as refused when the entry
      // is used again.
      malformed.push_back(json::array({text, *answer.malformed}));
    } else {
      not_found.push_back(text);
    }
    entries.push_back({{text},
                       {{"found", std::move(found)}, {"malformed", std::move(malformed)},
                        {"not_found", std::move(not_found)}}});
  }
  return entries;
}

}  // namespace vemora

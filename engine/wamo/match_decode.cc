// SPDX-License-Identifier: BSD-3-Clause
#include "engine/wamo/match_decode.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>

#include "base/ascii_text.h"
#include "engine/formats/elongation_memory.h"
#include "engine/formats/identifiers.h"
#include "engine/wamo/wamo_id.h"
#include "engine/rows/wamo_text.h"

namespace vemora {
namespace {

using nlohmann::json;
using std::string_view;

// These three names do double duty: _extract_payload_rows looks them up as the lists of an answer,
// and unstructured_row writes the same word into a row's source, status and status_code. Changing
// one changes both what is read and what rows say.
constexpr string_view FOUND = "found";
constexpr string_view MALFORMED = "malformed";
constexpr string_view NOT_FOUND = "not_found";

// Real items are four levels deep; anything far deeper is hostile, and
// copying or printing it would recurse once per level.
constexpr int MAX_KEPT_JSON_DEPTH = 64;

using ascii::is_space;
using ascii::trim_space;

// The budget counts containers, not values: an array or object met with nothing left becomes null,
// while a scalar is kept at whatever depth it is reached. With a budget of 2, [[[1]]] becomes
// [[null]], and [[1]] is copied unchanged.
json bounded_copy(const json& value, int depth_left) {
  if (value.is_array()) {
    if (depth_left <= 0) return nullptr;
    json out = json::array();
    for (const json& element : value) out.push_back(bounded_copy(element, depth_left - 1));
    return out;
  }
  if (value.is_object()) {
    if (depth_left <= 0) return nullptr;
    json out = json::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
      out[it.key()] = bounded_copy(it.value(), depth_left - 1);
    }
    return out;
  }
  return value;
}

// Null and blank strings both give empty text, which the callers take as "absent". Other kinds go
// through their JSON form, so the number 5 gives "5" and false gives "false", which counts as
// present.
std::string value_text(const json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return std::string(trim_space(value.get_ref<const std::string&>()));
  return std::string(trim_space(_json_text_form(value)));
}

// Every key the decoder reads from an item.
constexpr std::array<string_view, 28> READ_KEYS = {
    "status",       "status_code",      "status_decoded", "submission_id", "submission_block_id",
    "submitted_at", "submitted",        "submission_time", "station",      "observatory",
    "wamo_code",    "code",             "obj_code",       "identified_as", "identified",
    "identifier",   "iau_desig",        "iau",            "published_in_mps", "published_mps",
    "mps_id",       "mps",              "ref",            "reason",        "message",
    "id",           "obs80",            "obsid"};

// The fields of one item, found in one walk over its keys: a decoder asks
// for some thirty names, mostly absent, and each map search would compare
// strings again. The item is a JSON object or the fields of a plain cached
// answer's item, read the same.
class ItemFields {
 public:
  // Only views of the keys and pointers to the values are stored, so the item must outlive this
  // object. An item that is not an object leaves the table empty, and every later question then
  // gets empty text.
  explicit ItemFields(const json& item) {
    if (!item.is_object()) return;
    for (auto it = item.begin(); it != item.end() && count_ < found_.size(); ++it) {
      string_view key = it.key();
      if (std::find(READ_KEYS.begin(), READ_KEYS.end(), key) != READ_KEYS.end()) {
        found_[count_++] = {key, &it.value(), nullptr};
      }
    }
  }

  // A plain field is kept by pointer, so the answer behind the span must outlive this object as
  // well.
  explicit ItemFields(std::span<const PlainAnswer::Field> item) {
    for (std::size_t i = 0; i < item.size() && count_ < found_.size(); ++i) {
      if (std::find(READ_KEYS.begin(), READ_KEYS.end(), item[i].key) != READ_KEYS.end()) {
        found_[count_++] = {item[i].key, nullptr, &item[i]};
      }
    }
  }

  // A name missing from READ_KEYS yields empty text even when the item has it, because the
  // constructors never stored it; a new name asked for here has to be added there too. Absent,
  // null and blank cannot be told apart in the result.
  std::string text(string_view key) const {
    for (std::size_t i = 0; i < count_; ++i) {
      if (found_[i].key != key) continue;
      if (found_[i].value != nullptr) return value_text(*found_[i].value);
      return found_[i].plain->null ? std::string() : std::string(trim_space(found_[i].plain->text));
    }
    return {};
  }

  // The order of the names is their precedence, and a blank value does not stop the search: with a
  // blank status_decoded and status "x", asking for status_decoded then status gives "x".
  std::string first(std::initializer_list<string_view> keys) const {
    for (string_view key : keys) {
      std::string value = text(key);
      if (!value.empty()) return value;
    }
    return {};
  }

 private:
  // Exactly one of the two pointers is set in a filled slot; text() tells the two kinds of item
  // apart by whether value is null.
  struct Found {
    string_view key;
    const json* value;                // of a JSON item
    const PlainAnswer::Field* plain;  // of a plain item
  };
  std::array<Found, READ_KEYS.size()> found_{};
  std::size_t count_ = 0;
};

// The item's own keys come first, and the status sentence is searched only for the fields they
// left empty. A key's value that fails its test counts as empty, so the sentence still gets its
// turn.
WamoStatusFields status_fields(string_view decoded_status, const ItemFields& item) {
  WamoStatusFields fields;
  std::string code = item.first({"wamo_code", "code", "obj_code"});
  if (!code.empty()) {
    std::string normalized = _normalize_token_value(code);
    std::size_t end = 0;
    while (end < normalized.size() && !is_space(normalized[end])) ++end;
    // Only the first token is tested, so a code followed by further words is still recognised. If
    // the test refuses it, the remaining key names are not tried; the sentence is searched
    // instead.
    normalized = _normalize_token_value(string_view(normalized).substr(0, end));
    if (_is_wamo_code(normalized)) fields.wamo_code = normalized;
  }
  std::string identified = item.first({"identified_as", "identified", "identifier", "iau_desig", "iau"});
  if (!identified.empty()) {
    identified = _normalize_identified_value(identified);
    // A time tag can stand under these keys as well; kept, it would pass for a designation and
    // block the search of the sentence below.
    if (!_looks_like_timetag(identified)) fields.identified_as = identified;
  }
  fields.published_in_mps = item.first({"published_in_mps", "published_mps", "mps_id", "mps"});
  if (fields.wamo_code.empty()) fields.wamo_code = _extract_wamo_code_from_text(decoded_status);
  if (fields.identified_as.empty()) fields.identified_as = _extract_identified_as_from_text(decoded_status);
  if (fields.published_in_mps.empty()) fields.published_in_mps = _extract_mps_reference_from_text(decoded_status);
  return fields;
}

bool has_any_key(const json& object, std::initializer_list<string_view> keys) {
  for (string_view key : keys) {
    if (object.contains(key)) return true;
  }
  return false;
}

// WAMO puts its echo of the line in front of its status sentence: the line
// as we sent it (raw or query form) and, where its archive differs, the
// archived line of the item. Both go.
std::string strip_echoes(string_view text, const ParsedObs80& line, const ItemFields& item) {
  // Each step works on what the one before left over, so an archived line that follows our own
  // echo has come to the front by the time it is looked for.
  std::string stripped = _strip_input_prefix(text, line.raw);
  if (line.query_line != line.raw) stripped = _strip_input_prefix(stripped, line.query_line);
  std::string archived = item.text("obs80");
  if (!archived.empty()) stripped = _strip_input_prefix(stripped, archived);
  return stripped;
}

bool is_text_pair(const json& item) {
  // The size is tested before the elements, so indexing 0 and 1 stays within the array.
  return item.is_array() && item.size() == 2 && item[0].is_string() && item[1].is_string();
}

bool is_echo_of_line(const json& item, const ParsedObs80& line) {
  if (!item.is_string()) return false;
  string_view echo = trim_space(item.get_ref<const std::string&>());
  // An empty echo is refused first; otherwise a blank string would match a line whose own text is
  // blank.
  return !echo.empty() && (echo == trim_space(line.raw) || echo == trim_space(line.query_line));
}

WamoMatchRow unstructured_row(const ParsedObs80& line, string_view source) {
  WamoMatchRow row = _row_for_line(line);
  row.source = std::string(source);
  row.status = std::string(source);
  row.status_code = std::string(source);
  return row;
}

// Three shapes are read: an object by its fields, a pair of texts by its second text, and anything
// else by its JSON form. In each of them status_code stays the source word, and raw_payload is not
// filled.
WamoMatchRow refused_item_row(const ParsedObs80& line, const json& item, string_view source) {
  WamoMatchRow row = unstructured_row(line, source);
  if (item.is_object()) {
    ItemFields fields_of_item(item);
    row.reason = fields_of_item.first({"message", "reason"});
    row.submission_id = fields_of_item.first({"submission_id", "id"});
    std::string status_text = fields_of_item.first({"status_decoded", "status"});
    // With no status text the reason stands in. A malformed item {"message": "bad date"} thus has
    // "bad date" as reason and raw_status_decoded, while its status remains "malformed".
    if (status_text.empty()) status_text = row.reason;
    row.status_decoded = strip_echoes(status_text, line, fields_of_item);
    row.raw_status_decoded = status_text;
    // The fields are searched in the text without echoes, so that parts of an echoed line are not
    // taken for a code or a designation.
    WamoStatusFields fields = status_fields(row.status_decoded, fields_of_item);
    row.wamo_code = std::move(fields.wamo_code);
    row.identified_as = std::move(fields.identified_as);
    row.published_in_mps = std::move(fields.published_in_mps);
    std::string status = fields_of_item.text("status");
    if (!status.empty()) row.status = status;
    return row;
  }
  if (is_text_pair(item)) {
    // The service's own shape: [what we sent, why it was refused].
    std::string message(trim_space(item[1].get_ref<const std::string&>()));
    row.status_decoded = message;
    row.raw_status_decoded = message;
    row.reason = message;
    return row;
  }
  std::string text = _json_text_form(item);
  row.status_decoded = text;
  row.raw_status_decoded = text;
  // A bare echo of the line only says "not found"; it is no reason, so the
  // discovery pass can still write its own.
  if (!(source == NOT_FOUND && is_echo_of_line(item, line))) row.reason = text;
  return row;
}

// Whole keeps the item up to the depth limit; otherwise only the keys of _wamo_id_payload_keys are
// kept, and those the item lacks are left out rather than stored as null.
json kept_payload(const json& item, RawPayloadKept kept) {
  static_assert(MAX_KEPT_JSON_DEPTH > 0);
  if (kept == RawPayloadKept::kWhole) return bounded_copy(item, MAX_KEPT_JSON_DEPTH);
  json fields = json::object();
  for (string_view key : _wamo_id_payload_keys()) {
    auto it = item.find(key);
    // A value sits one level below its item, hence one less than the limit: both modes cut a deep
    // value at the same place. The assertion above keeps this budget from going negative.
    if (it != item.end()) fields[std::string(key)] = bounded_copy(*it, MAX_KEPT_JSON_DEPTH - 1);
  }
  return fields;
}

// What a plain item's answer keeps, as kept_payload keeps of the same item
// as JSON.
json kept_payload(std::span<const PlainAnswer::Field> item, RawPayloadKept kept) {
  // The text is copied into a string of its own, so the kept payload does not depend on the
  // answer's storage. A field flagged null becomes JSON null, not an empty string.
  auto value = [](const PlainAnswer::Field& field) { return field.null ? json(nullptr) : json(std::string(field.text)); };
  json fields = json::object();
  if (kept == RawPayloadKept::kWhole) {
    for (const auto& field : item) fields[std::string(field.key)] = value(field);
    return fields;
  }
  for (string_view key : _wamo_id_payload_keys()) {
    for (const auto& field : item) {
      if (field.key == key) {
        fields[std::string(key)] = value(field);
        break;
      }
    }
  }
  return fields;
}

WamoMatchRow found_object_row(const ParsedObs80& line, const ItemFields& fields_of_item, json&& raw_payload);

WamoMatchRow found_item_row(const ParsedObs80& line, const json& item, RawPayloadKept kept) {
  // An item that is a bare text or number still makes a row marked found, with its JSON form as
  // status text; it has no fields to read, and raw_payload is left as it was.
  if (!item.is_object()) {
    WamoMatchRow row = unstructured_row(line, FOUND);
    row.status_decoded = _json_text_form(item);
    row.raw_status_decoded = row.status_decoded;
    row.reason = "WAMO data missing structure";
    return row;
  }
  // The payload is a separate copy, so moving it into the row leaves the fields, which point into
  // item, readable.
  return found_object_row(line, ItemFields(item), kept_payload(item, kept));
}

WamoMatchRow found_item_row(const ParsedObs80& line, std::span<const PlainAnswer::Field> item, RawPayloadKept kept) {
  return found_object_row(line, ItemFields(item), kept_payload(item, kept));
}

// A found item that is an object, whichever way it was read.
WamoMatchRow found_object_row(const ParsedObs80& line, const ItemFields& fields_of_item, json&& raw_payload) {
  // The row starts with the line's values and the word "found" in its three status fields; the
  // item then overrides them where it has something to say.
  WamoMatchRow row = unstructured_row(line, FOUND);
  std::string status = fields_of_item.text("status");
  if (!status.empty()) row.status = status;
  std::string status_code = fields_of_item.text("status_code");
  // The code falls back to the status just settled: an item with only status "x" gets "x" for
  // both, and one with neither keeps "found" for both.
  row.status_code = status_code.empty() ? row.status : status_code;
  row.raw_status_decoded = fields_of_item.first({"status_decoded", "status"});
  row.status_decoded = strip_echoes(row.raw_status_decoded, line, fields_of_item);
  row.submission_id = fields_of_item.text("submission_id");
  std::string block_id = fields_of_item.text("submission_block_id");

  // The first source that is not blank is the one parsed. The choice rests on presence alone, so a
  // submitted_at that cannot be parsed does not lead on to the submission id.
  std::string time_text = fields_of_item.first({"submitted_at", "submitted", "submission_time"});
  if (time_text.empty()) time_text = row.submission_id;
  if (time_text.empty()) time_text = block_id;
  if (time_text.empty()) time_text = _status_decoded_last_tab(fields_of_item.text("status_decoded"));
  row.submitted_at = _parse_submission_datetime(time_text);

  // The line's own station wins over whatever the item says, and its normalised form replaces the
  // one copied by _row_for_line. The submission ids are searched only when neither the line nor
  // the item's keys give a station.
  row.station = _normalize_station_code(line.station);
  if (row.station.empty()) row.station = _normalize_station_code(fields_of_item.first({"station", "observatory"}));
  if (row.station.empty()) row.station = _extract_station_from_submission_id(row.submission_id);
  if (row.station.empty()) row.station = _extract_station_from_submission_id(block_id);

  // This has to follow the stripping of echoes above, since status_fields searches the sentence
  // for whatever the keys did not supply.
  WamoStatusFields fields = status_fields(row.status_decoded, fields_of_item);
  row.wamo_code = std::move(fields.wamo_code);
  row.identified_as = std::move(fields.identified_as);
  row.published_in_mps = std::move(fields.published_in_mps);
  row.ref = fields_of_item.text("ref");
  row.iau_desig = fields_of_item.text("iau_desig");
  row.reason = fields_of_item.text("reason");
  row.obs_id = fields_of_item.text("obsid");
  row.raw_payload = std::move(raw_payload);
  return row;
}

// The texts under which WAMO may echo one sent line, each once.
class EchoTexts {
 public:
  // The views point into the line and into canonical_, which is built before this loop runs; the
  // line must therefore outlive this object.
  explicit EchoTexts(const ParsedObs80& line) : canonical_(_canonical_query_obs80_line(line.raw)) {
    for (string_view text : {string_view(line.raw), string_view(line.query_line), string_view(canonical_)}) {
      add(trim_space(text));
      // The cache's form: no byte-order mark, no CR/LF, trimmed.
      if (text.substr(0, 3) == "\xEF\xBB\xBF") add(trim_space(text.substr(3)));
    }
  }
  // A copy would hold views into the canonical_ of the object it was copied from, and they would
  // dangle once that one is gone.
  EchoTexts(const EchoTexts&) = delete;
  EchoTexts& operator=(const EchoTexts&) = delete;

  bool contains(string_view text) const {
    return std::find(texts_.begin(), texts_.begin() + count_, text) != texts_.begin() + count_;
  }
  std::span<const string_view> texts() const { return {texts_.data(), count_}; }

 private:
  // Blank texts and repeats are dropped here, so a blank key can never match and each text takes
  // one slot.
  void add(string_view text) {
    if (!text.empty() && !contains(text)) texts_[count_++] = text;
  }

  std::string canonical_;
  // Three forms of the line, each with at most one more text without its byte-order mark, make six
  // at the most; a further form needs a larger array.
  std::array<string_view, 6> texts_{};
  std::size_t count_ = 0;
};

void add_lookup_texts(BatchLineLookup& lookup, const ParsedObs80& line, const EchoTexts& echoes) {
  // The text is copied into the key, but the value is the address of the caller's line. When two
  // lines share a text, the one added later takes it.
  for (string_view text : echoes.texts()) lookup.insert_or_assign(std::string(text), &line);
}

void add_lookup_texts(BatchLineLookup& lookup, const ParsedObs80& line) {
  add_lookup_texts(lookup, line, EchoTexts(line));
}

// Letters, digits and underscores only, as the field names of an item: such
// a key is one token whatever counts as a blank, and it is its own canonical
// query form.
bool is_plain_word(string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// Whether a key of a found entry names a line, as _looks_like_batch_obs80_key
// says for a lookup of the one queried line. The answers for one line are
// mostly items whose keys are field names, each of which that test would
// copy, tokenize and put into canonical form; here a field name costs a few
// comparisons, and the lookup is made only for a key that needs it.
class LineKeyTest {
 public:
  explicit LineKeyTest(const ParsedObs80& line)
      : line_(line), raw_(trim_space(line.raw)), query_(trim_space(line.query_line)) {}

  bool operator()(string_view key) {
    const string_view trimmed = trim_space(key);
    if (trimmed.empty()) return false;
    // WAMO keys its answers by the line as sent.
    if (trimmed == raw_ || trimmed == query_) return true;
    // The forms are built at the first key that is not simply the line as sent, and then reused. A
    // test object therefore changes as it is asked and belongs to one thread at a time.
    if (!echoes_) echoes_.emplace(line_);
    // The set of echoes is enough here: a single token can never reach the six that an unknown
    // line needs, so only a known form could match.
    if (is_plain_word(trimmed)) return echoes_->contains(trimmed);
    if (!lookup_) add_lookup_texts(lookup_.emplace(), line_, *echoes_);
    return _looks_like_batch_obs80_key(key, *lookup_);
  }

 private:
  const ParsedObs80& line_;
  const string_view raw_;
  const string_view query_;
  std::optional<EchoTexts> echoes_;
  std::optional<BatchLineLookup> lookup_;
};

// Runs of blanks separate tokens and never make empty ones: " a  b " gives "a" and "b", and blank
// text gives none.
std::vector<std::string> tokens_of(string_view text) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_space(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !is_space(text[i])) ++i;
    if (i > start) tokens.emplace_back(text.substr(start, i - start));
  }
  return tokens;
}

// The trimmed text is looked up first, and the canonical form is worked out only on a miss. Null
// means blank or unknown; otherwise the result is the address stored in the lookup, so it lasts as
// long as the caller's lines.
const ParsedObs80* lookup_key(string_view key, const BatchLineLookup& lookup) {
  string_view trimmed = trim_space(key);
  if (trimmed.empty()) return nullptr;
  auto hit = lookup.find(std::string(trimmed));
  if (hit != lookup.end()) return hit->second;
  std::string canonical(trim_space(_canonical_query_obs80_line(trimmed)));
  hit = lookup.find(canonical);
  return hit != lookup.end() ? hit->second : nullptr;
}

// Only gaps are filled, so values already in the row win. The input line and identifier are not
// touched: the row keeps naming the line it was read from.
void inherit_observation_fields(WamoMatchRow& row, const ParsedObs80& queried) {
  if (!row.observation_datetime) row.observation_datetime = queried.observation_datetime;
  if (row.ra_text.empty()) row.ra_text = queried.ra_text;
  if (row.dec_text.empty()) row.dec_text = queried.dec_text;
  if (!row.observed_elongation_deg) row.observed_elongation_deg = queried.observed_elongation_deg;
  if (!row.opposition_index) row.opposition_index = queried.opposition_index;
  if (!row.opposition_time_jd) row.opposition_time_jd = queried.opposition_time_jd;
  if (row.station.empty()) row.station = queried.station;
  if (!row.is_satellite) row.is_satellite = queried.is_satellite;
}

// Once one key of an entry has been recognised as a line, every key of it is handled as one here.
// A key is parsed once and its line serves all items under it.
void append_keyed_rows(std::vector<WamoMatchRow>& rows, const ParsedObs80& queried, const json& entry,
                       RawPayloadKept kept) {
  for (auto it = entry.begin(); it != entry.end(); ++it) {
    const std::string& key = it.key();
    string_view trimmed = trim_space(key);
    std::optional<ParsedObs80> read;
    // The echo of our own line is our line; any other key is read as the
    // line WAMO says it answers, by itself (_remember_echoed_row_elongation).
    if (!trimmed.empty() && trimmed != trim_space(queried.raw)) read = ParsedObs80::from_line_alone(key);
    const ParsedObs80& target = read ? *read : queried;
    for (const json* item : _coerce_entries(it.value())) {
      WamoMatchRow row = found_item_row(target, *item, kept);
      // Filling gaps comes after the item has been read, so a station is taken from the key's
      // line, then from WAMO's item, and only then from the queried line.
      if (read) inherit_observation_fields(row, queried);
      rows.push_back(std::move(row));
    }
  }
}

}  // namespace

// Everything is copied, so the row does not depend on the line afterwards. The station is taken as
// it stands; found_object_row later replaces it with the normalised one.
WamoMatchRow _row_for_line(const ParsedObs80& line) {
  WamoMatchRow row;
  row.input_line = line.raw;
  row.is_satellite = line.is_satellite;
  row.observation_datetime = line.observation_datetime;
  row.ra_text = line.ra_text;
  row.dec_text = line.dec_text;
  row.opposition_index = line.opposition_index;
  row.opposition_time_jd = line.opposition_time_jd;
  row.observed_elongation_deg = line.observed_elongation_deg;
  row.station = line.station;
  // Lines are asked for in their query form.
  row.identifier = line.query_line;
  row.identifier_kind = std::string(IDENTIFIER_OBS80);
  return row;
}

// Flattens a value into its items, as pointers into it, so it must outlive the result. {"a":
// {"status": "x"}, "b": [1, 2], "c": null} gives three: the object, 1 and 2.
std::vector<const json*> _coerce_entries(const json& value) {
  std::vector<const json*> items;
  if (value.is_null()) return items;
  if (value.is_array()) {
    items.reserve(value.size());
    // The elements are taken whole, without looking inside. This keeps an entry keyed by a line
    // intact for _extract_payload_rows; the same object given without the array around it is
    // unwrapped to its items.
    for (const json& element : value) items.push_back(&element);
    return items;
  }
  // Containers nest without limit in hostile input, so they are walked with
  // an explicit stack, values in their order.
  std::vector<std::pair<const json*, json::const_iterator>> stack;
  // One of these names is enough to make an object a record; without any, it is a container whose
  // values are visited instead.
  auto is_item = [](const json& object) {
    return has_any_key(object, {"status", "submission_id", "obs80", "ref", "iau_desig", "station"});
  };
  auto visit = [&](const json& v) {
    if (v.is_null()) return;
    if (v.is_array()) {
      for (const json& element : v) items.push_back(&element);
    } else if (v.is_object() && !is_item(v)) {
      stack.emplace_back(&v, v.cbegin());
    } else {
      items.push_back(&v);
    }
  };
  visit(value);
  while (!stack.empty()) {
    auto& [container, next] = stack.back();
    if (next == container->cend()) {
      stack.pop_back();
      continue;
    }
    const json& child = *next;
    // The step forward must come before the visit: visiting may grow the stack and move its
    // elements, which would leave container and next dangling. The child itself lies in the JSON
    // value and stays put.
    ++next;
    visit(child);
  }
  return items;
}

std::string _json_text_form(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  // The depth is cut before printing, which recurses per level, and bytes that are not valid UTF-8
  // are replaced, where the default would throw. A plain string is returned above without quotes
  // and without trimming.
  return bounded_copy(value, MAX_KEPT_JSON_DEPTH).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Unlike ItemFields this searches the object directly, so it is not bound to READ_KEYS; that is
// how "error" can be asked for.
std::string _payload_text(const json& item, std::string_view key) {
  if (!item.is_object()) return {};
  auto it = item.find(key);
  return it == item.end() ? std::string() : value_text(*it);
}

WamoStatusFields _extract_status_fields(std::string_view decoded_status, const json& item) {
  return status_fields(decoded_status, ItemFields(item));
}

// The result holds exactly one row: an item keyed by lines is not opened here, and any source
// other than "found" is read as a refusal.
std::vector<WamoMatchRow> _row_from_payload_item(const ParsedObs80& parsed_line, const json& item,
                                                 std::string_view source) {
  std::vector<WamoMatchRow> rows;
  if (source == FOUND) {
    rows.push_back(found_item_row(parsed_line, item, RawPayloadKept::kWhole));
  } else {
    rows.push_back(refused_item_row(parsed_line, item, source));
  }
  return rows;
}

// Rows come in the order found, malformed, not found. Only when all three lists are empty is the
// answer itself read: first as an error, then as a single bare item, and last as an answer with
// nothing known in it.
std::vector<WamoMatchRow> _extract_payload_rows(const ParsedObs80& parsed_line, const json& payload,
                                                RawPayloadKept kept) {
  std::vector<WamoMatchRow> rows;
  if (!payload.is_object()) {
    WamoMatchRow row = _row_for_line(parsed_line);
    row.source = "error";
    row.status = "Invalid response";
    row.status_code = "invalid_response";
    row.status_decoded = "WAMO response is not JSON object";
    rows.push_back(std::move(row));
    return rows;
  }
  // A named null rather than a temporary: with a temporary, the conditional below would copy the
  // list it found, and the pointers from _coerce_entries would dangle.
  static const json NONE;
  auto entries_of = [&](string_view kind) {
    auto it = payload.find(kind);
    return _coerce_entries(it == payload.end() ? NONE : *it);
  };
  std::vector<const json*> found = entries_of(FOUND);
  std::vector<const json*> malformed = entries_of(MALFORMED);
  std::vector<const json*> not_found = entries_of(NOT_FOUND);
  // One test serves all entries, so the line's echo forms are built at most once for the answer.
  LineKeyTest names_a_line(parsed_line);
  for (const json* entry : found) {
    bool keyed = false;
    if (entry->is_object()) {
      for (auto it = entry->begin(); it != entry->end() && !keyed; ++it) keyed = names_a_line(it.key());
    }
    if (keyed) {
      append_keyed_rows(rows, parsed_line, *entry, kept);
    } else {
      rows.push_back(found_item_row(parsed_line, *entry, kept));
    }
  }
  for (const json* entry : malformed) rows.push_back(refused_item_row(parsed_line, *entry, MALFORMED));
  for (const json* entry : not_found) rows.push_back(refused_item_row(parsed_line, *entry, NOT_FOUND));
  // The lists are tested, not the rows. A found entry whose line key holds null makes no row, yet
  // it still ends the reading here, so the result can be empty.
  if (!found.empty() || !malformed.empty() || !not_found.empty()) return rows;

  if (payload.contains("error")) {
    // A blank error still gives a row: its status text says that the field was there, and its
    // reason stays empty.
    std::string error = _payload_text(payload, "error");
    WamoMatchRow row = unstructured_row(parsed_line, "error");
    row.status_decoded = error.empty() ? "WAMO returned error field" : error;
    row.reason = error;
    rows.push_back(std::move(row));
  } else if (has_any_key(payload, {"submission_id", "status", "status_code"})) {
    rows.push_back(found_item_row(parsed_line, payload, kept));
  } else {
    WamoMatchRow row = unstructured_row(parsed_line, NOT_FOUND);
    row.status_decoded = "No match info in response";
    row.reason = "WAMO returned no known keys";
    rows.push_back(std::move(row));
  }
  return rows;
}

WamoMatchRow _found_item_row(const ParsedObs80& parsed_line, const json& item, RawPayloadKept kept) {
  return found_item_row(parsed_line, item, kept);
}

// Gives the rows _extract_payload_rows would give for the same found entries, or nullopt when it
// cannot, dropping the rows gathered so far. An answer with no found entries gives an empty list,
// which is not the same as nullopt.
std::optional<std::vector<WamoMatchRow>> _extract_plain_answer_rows(const ParsedObs80& parsed_line,
                                                                    const PlainAnswer& answer, RawPayloadKept kept) {
  std::vector<WamoMatchRow> rows;
  LineKeyTest names_a_line(parsed_line);
  const string_view own_line = trim_space(parsed_line.raw);
  for (const PlainAnswer::Entry& entry : answer.found()) {
    if (entry.keyed) {
      // An entry keyed by another form of the line, or by a key that names
      // no line, has rows of another shape.
      if (own_line.empty() || trim_space(entry.line_key) != own_line) return std::nullopt;
      for (std::size_t i = 0; i < entry.item_count; ++i) {
        // The key is our own line, so the items are read against the queried line itself with
        // nothing to inherit, as append_keyed_rows does for that echo.
        rows.push_back(found_item_row(parsed_line, answer.item(entry.first_item + i), kept));
      }
      continue;
    }
    const auto item = answer.item(entry.first_item);
    // An item one of whose keys names a line would be read as keyed.
    for (const auto& field : item) {
      if (names_a_line(field.key)) return std::nullopt;
    }
    rows.push_back(found_item_row(parsed_line, item, kept));
  }
  return rows;
}

// The lookup holds addresses of the vector's elements: the vector must outlive it and must not be
// resized while it is in use. Of two identical lines, the later one answers for both.
BatchLineLookup _build_batch_line_lookup(const std::vector<ParsedObs80>& parsed_lines) {
  BatchLineLookup lookup;
  lookup.reserve(parsed_lines.size() * 2);
  for (const ParsedObs80& line : parsed_lines) add_lookup_texts(lookup, line);
  return lookup;
}

bool _looks_like_batch_obs80_key(std::string_view key, const BatchLineLookup& lookup) {
  if (trim_space(key).empty()) return false;
  if (lookup_key(key, lookup) != nullptr) return true;
  std::vector<std::string> tokens = tokens_of(key);
  // A line that was not asked for also counts if it has at least six tokens and a readable
  // observation time. The count comes first and spares short keys the parsing.
  return tokens.size() >= 6 && _parse_obs80_datetime(tokens, key).has_value();
}

const ParsedObs80* _known_line_for_batch_key(std::string_view key, const BatchLineLookup& lookup) {
  return lookup_key(key, lookup);
}

// A known line leaves read unset; any other key is parsed by itself, so the caller uses known when
// it is there and read otherwise.
BatchKeyTarget _target_line_for_batch_key(std::string_view key, const BatchLineLookup& lookup) {
  BatchKeyTarget target;
  target.known = lookup_key(key, lookup);
  // Read from the key as echoed, not trimmed: leading blanks are the empty
  // number columns of a provisional designation's line.
  if (target.known == nullptr) target.read = ParsedObs80::from_line_alone(key);
  return target;
}

// This is the step that changes the shared memory, so the order of calls decides which values
// later rows get. A row whose input line has no readable time is left exactly as it was.
void _remember_echoed_row_elongation(WamoMatchRow& row, const ParsedObs80& queried) {
  // The row may hold values it took from the queried line; the key's own
  // are read again.
  const ParsedObs80 echoed = ParsedObs80::from_line_alone(row.input_line);
  if (!echoed.observation_datetime) return;
  const OppositionContext own{echoed.observed_elongation_deg, echoed.opposition_index, echoed.opposition_time_jd};
  const OppositionContext taken = _remember_line_elongation(echoed.raw, echoed.observation_datetime, own);
  row.observed_elongation_deg = taken.elongation_deg;
  row.opposition_index = taken.opposition_index;
  row.opposition_time_jd = taken.opposition_time_jd;
  // The assignments above may have cleared values the row had taken from the queried line, so the
  // gaps are filled once more, and only after the memory has had its say.
  inherit_observation_fields(row, queried);
}

}  // namespace vemora

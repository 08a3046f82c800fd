// SPDX-License-Identifier: BSD-3-Clause
#include "engine/formats/ades.h"

#include <unordered_map>

#include "engine/formats/ades_fields.h"

namespace vemora {
namespace ades_detail {
namespace {

// Matches ADES field names regardless of case and punctuation, and collects whole records from
// XML. slot_for_name resolves a name to a Slot in a fixed buffer, while _ades_field compares
// cleaned keys over an AdesRecord, whose names stay as written. _ades_xml_rows builds such records
// from the reader's callbacks.
constexpr std::array<std::string_view, SLOT_COUNT> SLOT_KEYS = {
    "obstime", "obstimeutc", "time", "ra", "dec", "stn", "station", "obssite", "permid", "perm", "provid",
    "prov", "object", "objectid", "designation", "trksub", "tracklet", "mag", "photmag", "brightness",
    "band", "photband", "disc", "notes", "prog", "mode", "astcat", "ref", "prectime", "precra", "precdec"};

}  // namespace

int slot_for_name(std::string_view name) {
  char cleaned[16];
  std::size_t n = 0;
  for (char c : name) {
    c = ascii::to_lower(c);
    if (!ascii::is_alnum(c)) continue;
    // The longest key has 11 characters, so a name with a 17th letter or digit cannot match.
    if (n == sizeof cleaned) return -1;
    cleaned[n++] = c;
  }
  if (n == 0) return -1;
  const std::string_view key(cleaned, n);
  for (std::size_t i = 0; i < SLOT_KEYS.size(); ++i) {
    const std::string_view candidate = SLOT_KEYS[i];
    // The index is the Slot value, so SLOT_KEYS must keep the enum's order: obs_Time becomes
    // obstime and gives 0, SLOT_OBSTIME.
    if (candidate.size() == n && candidate.front() == key.front() && candidate == key) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace ades_detail

using namespace ades_detail;

std::string _ades_clean_key(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    c = ascii::to_lower(c);
    if (ascii::is_alnum(c)) out += c;
  }
  return out;
}

std::string _ades_field(const AdesRecord& record, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    const std::string key = _ades_clean_key(name);
    for (const auto& [field, value] : record) {
      if (!value.empty() && _ades_clean_key(field) == key) return value;
    }
  }
  return {};
}

std::vector<AdesRecord> _ades_xml_rows(std::string_view text) {
  std::vector<AdesRecord> rows;
  const bool parsed = visit_xml_records(text, [&](std::span<const FieldView> fields, std::size_t place) {
    AdesRecord record;
    std::unordered_map<std::string_view, std::size_t> index;
    for (const FieldView& field : fields) {
      const auto [it, inserted] = index.try_emplace(field.name, record.size());
      if (inserted) {
        record.emplace_back(std::string(field.name), std::string(field.value));
      } else {
        // A repeated name keeps its first position but takes the later value: ra=1, dec=2, ra=3
        // gives ra=3, dec=2.
        record[it->second].second = std::string(field.value);
      }
    }
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(place), std::move(record));
  });
  // Records are reported before a later fault is found, so those already collected must go.
  if (!parsed) rows.clear();
  return rows;
}

}  // namespace vemora

// SPDX-License-Identifier: BSD-3-Clause
#include "python/row_values.h"

#include "python/py_values.h"

namespace vemora::python {
namespace {

// Turns match rows into Python values, guided by a list of keys that the constructor takes from
// the JSON of an empty row. row() walks that list to build a whole dict, while value() picks a
// single key by its place in the key table. Both pass through convert(), which makes datetimes or
// dates, or hands out a Python string already made for the same text.
enum class ValueKind { plain, instant, date };

ValueKind kind_of(std::string_view type) {
  // Only the start of the type text counts, so one that goes on after "instant" or "date" is still
  // recognised.
  if (type.starts_with("instant")) return ValueKind::instant;
  if (type.starts_with("date")) return ValueKind::date;
  return ValueKind::plain;
}

// Past this many different texts a key is not one that repeats.
constexpr std::size_t MAX_SHARED_TEXTS = 512;

}  // namespace

struct RowValues::Key {
  std::string name;
  py::str text;
  const RowJsonKey* table = nullptr;  // none: a key row_json adds itself, the same for every row
  py::object constant;
  ValueKind kind = ValueKind::plain;
  std::unordered_map<std::string, py::object> shared;
  bool repeats = true;
};

RowValues::RowValues(Times times) : times_(times) {
  // The keys as row_json writes them; those outside the key table (the
  // record's "type") take the value an empty row has.
  const nlohmann::ordered_json probe = row_json(WamoMatchRow{});
  for (const auto& [name, value] : probe.items()) {
    auto key = std::make_unique<Key>();
    key->name = name;
    key->text = py::str(name);
    for (const RowJsonKey& entry : row_json_keys()) {
      // The address is kept as long as this object lives and compared again below, so
      // row_json_keys() must give the same entries at every call.
      if (entry.name == name) key->table = &entry;
    }
    if (key->table != nullptr) {
      key->kind = kind_of(key->table->type);
    } else {
      key->constant = json_to_python(value);
    }
    keys_.push_back(std::move(key));
  }
  for (const RowJsonKey& entry : row_json_keys()) {
    for (const auto& key : keys_) {
      // value() indexes this list by place in the key table, which holds only if an empty row
      // writes every table key; a key left out would shift those after it.
      if (key->table == &entry) table_keys_.push_back(key.get());
    }
  }
}

RowValues::~RowValues() = default;

py::object RowValues::convert(Key& key, const nlohmann::ordered_json& value) {
  if (!value.is_string()) return json_to_python(value);
  const auto& text = value.get_ref<const std::string&>();
  if (times_ == Times::objects && key.kind == ValueKind::instant) return instant_text_to_datetime(text);
  if (times_ == Times::objects && key.kind == ValueKind::date) return date_text_to_date(text);
  if (!key.repeats) return json_to_python(value);
  if (auto it = key.shared.find(text); it != key.shared.end()) return it->second;
  py::object made = json_to_python(value);
  // With 512 texts held, the 513th different one ends the sharing for this key: the map is emptied
  // and later texts are converted each time. Strings already handed out live on through their own
  // references.
  if (key.shared.size() < MAX_SHARED_TEXTS) {
    key.shared.emplace(text, made);
  } else {
    key.repeats = false;
    key.shared.clear();
  }
  return made;
}

py::dict RowValues::row(const WamoMatchRow& row, const RowInputOrigin& origin) {
  py::dict dict;
  for (const auto& key : keys_) {
    if (key->table == nullptr) {
      dict[key->text] = key->constant;
    } else {
      dict[key->text] = convert(*key, key->table->value(row, origin));
    }
  }
  return dict;
}

py::object RowValues::value(std::size_t table_index, const WamoMatchRow& row, const RowInputOrigin& origin) {
  Key& key = *table_keys_[table_index];
  return convert(key, key.table->value(row, origin));
}

}  // namespace vemora::python

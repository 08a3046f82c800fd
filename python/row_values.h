// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <pybind11/pybind11.h>

#include "engine/rows/match_row.h"
#include "engine/run/row_json.h"

namespace vemora::python {

namespace py = pybind11;

// The Python values of a row object's keys, made from the rows file's own
// key table, so that a dict has exactly the keys and values of the row's
// JSON object. One maker serves one pass over the rows: it keeps the Python
// strings of texts that repeat (statuses, stations, the input's name), so a
// hundred thousand rows share them instead of holding a copy each.
class RowValues {
 public:
  // Instants as timezone-aware datetimes and nights as dates, or both as
  // the rows file's ISO texts (a data frame converts a whole column at once).
  enum class Times { objects, texts };
  explicit RowValues(Times times);
  ~RowValues();
  RowValues(const RowValues&) = delete;
  RowValues& operator=(const RowValues&) = delete;

  // A row as a dict, in the rows file's key order.
  py::dict row(const WamoMatchRow& row, const RowInputOrigin& origin);
  // The value of one key of the key table (row_json_keys()).
  py::object value(std::size_t table_index, const WamoMatchRow& row, const RowInputOrigin& origin);

 private:
  struct Key;
  std::vector<std::unique_ptr<Key>> keys_;        // every key of a row object, in order
  std::vector<Key*> table_keys_;                  // those of the key table, in its order
  Times times_;

  py::object convert(Key& key, const nlohmann::ordered_json& value);
};

}  // namespace vemora::python

// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/table/table_counts.h"

#include "base/ascii_text.h"
#include "engine/rows/match_row.h"

namespace vemora::inspector {

// Counts the distinct oppositions and objects among "found" rows fed one at a time. `add` files a
// row into two sets, one by opposition and one by its first usable object key, and `counts` reads
// only their sizes, so it can be called between rows.
void TableRowCounter::add(std::string_view source, std::optional<int> opposition_no,
                          std::optional<int> opposition_index, std::string_view identified_as,
                          std::string_view iau_desig, std::string_view input_line, std::string_view wamo_code) {
  if (source != "found") return;
  if (opposition_no) {
    oppositions_.insert(*opposition_no);
  } else if (opposition_index) {
    oppositions_.insert(*opposition_index);
  }
  // An obs80 line is 80 columns (a satellite pair's first line included).
  const std::string_view designation = input_line.size() >= 80 ? input_line.substr(0, 12) : std::string_view();
  const std::string_view code = ascii::trim_any_of(wamo_code, " \t\r\n");
  const bool observation_id = code.size() == static_cast<std::size_t>(WAMO_EXPECTED_ID_LENGTH);
  // The order is the priority. A field of blanks trims to empty and passes the turn on; an
  // observation ID is replaced by an empty view so that it never becomes a key.
  for (std::string_view field : {identified_as, iau_desig, designation, observation_id ? std::string_view() : code}) {
    const std::string_view key = ascii::trim_any_of(field, " \t\r\n");
    if (!key.empty()) {
      objects_.insert(key);
      break;
    }
  }
}

TableCounts TableRowCounter::counts() const {
  return {static_cast<int>(oppositions_.size()), static_cast<int>(objects_.size())};
}

}  // namespace vemora::inspector

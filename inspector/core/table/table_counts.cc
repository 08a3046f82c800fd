// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/table/table_counts.h"

#include "base/ascii_text.h"

namespace vemora::inspector {

void TableRowCounter::add(std::string_view source, std::optional<int> opposition_no,
                          std::optional<int> opposition_index, std::string_view identified_as,
                          std::string_view iau_desig, std::string_view wamo_code) {
  if (source != "found") return;
  if (opposition_no) {
    oppositions_.insert(*opposition_no);
  } else if (opposition_index) {
    oppositions_.insert(*opposition_index);
  }
  for (std::string_view field : {identified_as, iau_desig, wamo_code}) {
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

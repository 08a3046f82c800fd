// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <set>
#include <string_view>
#include <unordered_set>

namespace vemora::inspector {

struct TableCounts {
  int oppositions = 0;
  int objects = 0;
};

// What the table panel's title counts over the "found" rows: distinct
// opposition numbers (else indexes) and distinct object keys (first non-empty
// of identified_as, iau_desig, the designation the observer gave the row's
// obs80 line in its columns 1 to 12, and wamo_code unless that is a WAMO
// observation ID). An observation WAMO has not identified yet (queued, in the
// ITF) is one of its observer's object, not an object of its own: counted by
// its 25-character obsID, a submission of four objects read as one object per
// queued line. Rows without any of these keys are not counted. Fed one row at
// a time, so a run of 100,000 rows is counted without copying their fields;
// the texts given to `add` must outlive the counter, which keeps views of them.
class TableRowCounter {
 public:
  void add(std::string_view source, std::optional<int> opposition_no, std::optional<int> opposition_index,
           std::string_view identified_as, std::string_view iau_desig, std::string_view input_line,
           std::string_view wamo_code);
  TableCounts counts() const;

 private:
  std::set<int> oppositions_;
  std::unordered_set<std::string_view> objects_;
};

}  // namespace vemora::inspector

// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/formats/identifiers.h"
#include "engine/rows/match_row.h"

namespace vemora {

// What a run asks by identifier, each text once: a repeat (an ADES trkSub
// of many records) adds its lines to the first.
class IdentifierSet {
 public:
  void add(std::vector<WamoIdentifier>&& identifiers);
  const std::vector<WamoIdentifier>& items() const { return items_; }
  std::size_t size() const { return items_.size(); }

 private:
  std::vector<WamoIdentifier> items_;
  std::unordered_map<std::string, std::size_t> index_;
};

// One row per observation: a record WAMO names for a second identifier (a
// trkSub and one of its obsIDs), or already gave for a line, is left out.
class OneRowPerRecord {
 public:
  // Whether `row` may join `earlier`, the run's rows so far.
  bool admit(const WamoMatchRow& row, const std::vector<WamoMatchRow>& earlier);
  // The warning counting the records left out; empty when none were.
  std::string warning() const;

 private:
  std::optional<std::unordered_set<std::string>> shown_;
  std::size_t left_out_ = 0;
};

// The obs80 lines of identifiers WAMO had no record for, each once, with
// the identifier each came with.
struct LinesInstead {
  std::vector<std::string> lines;
  std::unordered_map<std::string, const WamoIdentifier*> identifier_of_line;
};
LinesInstead lines_instead(const std::vector<const WamoIdentifier*>& unanswered);
// Rows asked by those lines keep their identifier's acknowledgement.
void keep_acknowledgements(std::vector<WamoMatchRow>& rows, std::size_t first_row, const LinesInstead& asked);
std::string lines_instead_warning(std::size_t identifiers);

}  // namespace vemora

// SPDX-License-Identifier: BSD-3-Clause
#include "engine/run/identifier_set.h"

#include <utility>

namespace vemora {

void IdentifierSet::add(std::vector<WamoIdentifier>&& identifiers) {
  for (WamoIdentifier& identifier : identifiers) {
    // The key is copied from the text before the identifier is moved into items_, and the mapped
    // value is the size before the push, which is the place the new item will take. With two items
    // held, a new text maps to 2 and lands at items_[2].
    auto [it, added] = index_.try_emplace(identifier.text, items_.size());
    if (added) {
      items_.push_back(std::move(identifier));
      continue;
    }
    // A repeat hands over its lines and nothing else, so the first identifier's other fields
    // stand. Duplicate lines may gather here; lines_instead drops them.
    std::vector<std::string>& lines = items_[it->second].fallback_lines;
    for (std::string& line : identifier.fallback_lines) lines.push_back(std::move(line));
  }
}

bool OneRowPerRecord::admit(const WamoMatchRow& row, const std::vector<WamoMatchRow>& earlier) {
  // The set is filled from earlier on the first call only. Later calls look at the set alone, so
  // found rows added after that must come through admit to be known.
  if (!shown_) {
    shown_.emplace();
    for (const auto& before : earlier) {
      if (before.source == "found" && !before.obs_id.empty()) shown_->insert(before.obs_id);
    }
  }
  if (row.source != "found" || row.obs_id.empty() || shown_->insert(row.obs_id).second) return true;
  ++left_out_;
  return false;
}

std::string OneRowPerRecord::warning() const {
  if (left_out_ == 0) return {};
  const std::string n = std::to_string(left_out_);
  return n + " records WAMO gave for more than one identifier are shown once, under the first / " + n +
         " Datensätze, die WAMO für mehrere Kennungen lieferte, stehen einmal da, unter der ersten.";
}

LinesInstead lines_instead(const std::vector<const WamoIdentifier*>& unanswered) {
  LinesInstead asked;
  for (const WamoIdentifier* identifier : unanswered) {
    for (const std::string& line : identifier->fallback_lines) {
      // The first identifier to bring a line keeps it. The pointers are borrowed, so the
      // identifiers must outlive the result.
      if (asked.identifier_of_line.emplace(line, identifier).second) asked.lines.push_back(line);
    }
  }
  return asked;
}

void keep_acknowledgements(std::vector<WamoMatchRow>& rows, std::size_t first_row, const LinesInstead& asked) {
  for (std::size_t i = first_row; i < rows.size(); ++i) {
    // The match is on the exact input line; rows it does not find stay unchanged.
    auto it = asked.identifier_of_line.find(rows[i].input_line);
    if (it == asked.identifier_of_line.end()) continue;
    rows[i].ack_submission_id = it->second->ack_submission_id;
    rows[i].ack_line = it->second->ack_line;
  }
}

std::string lines_instead_warning(std::size_t identifiers) {
  const std::string n = std::to_string(identifiers);
  return "WAMO had no record for " + n + " identifiers; their obs80 lines were asked instead / WAMO kannte " + n +
         " Kennungen nicht; stattdessen wurden ihre obs80-Zeilen gefragt.";
}

}  // namespace vemora

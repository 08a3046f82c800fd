// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/input/duplicate_lines.h"

#include <unordered_map>

#include "inspector/core/input/duplicate_key.h"
#include "inspector/core/text/text_lines.h"

namespace vemora::inspector {

// Finds lines that repeat an observation, either between lines to be appended and those already
// there, or within one input text. Both paths hand back the lines that stay, the lines taken out,
// and a pair for each line taken out. The append path can name the earlier line in its pair; the
// clean-up path leaves that half empty.
std::vector<std::string> existing_input_lines(std::string_view input_text) {
  std::vector<std::string> lines;
  for (std::string_view line : split_lines(input_text))
    if (!is_blank(line)) lines.emplace_back(line);
  return lines;
}

DuplicateSplit _split_duplicate_append_lines(const std::vector<std::string>& lines,
                                             const std::vector<std::string>& existing_lines) {
  std::unordered_map<std::string, std::string> first_line_of_key;
  for (const auto& line : existing_lines) {
    std::string key = _obs80_duplicate_key(line);
    // try_emplace leaves an existing entry alone, so a key seen twice stays tied to its earliest
    // line.
    if (!key.empty()) first_line_of_key.try_emplace(std::move(key), line);
  }
  DuplicateSplit split;
  for (const auto& line : lines) {
    std::string key = _obs80_duplicate_key(line);
    if (!key.empty()) {
      auto it = first_line_of_key.find(key);
      if (it != first_line_of_key.end()) {
        split.duplicates.push_back(line);
        split.pairs.emplace_back(it->second, line);
        continue;
      }
      // The key is recorded at once: for two equal appended lines and no existing ones, the first
      // is new and the second is its duplicate.
      first_line_of_key.emplace(std::move(key), line);
    }
    split.new_lines.push_back(line);
  }
  return split;
}

DuplicateRemoval _remove_duplicate_input_lines(std::string_view input_text, const InputOrigins& origins,
                                               std::string_view lang) {
  InputOrigins covered = origins;
  // The lists must match the non-empty lines one to one before the next call takes entries out of
  // them.
  covered.cover(static_cast<std::size_t>(count_non_empty_lines(input_text)), "manual", lang);
  DedupeResult deduped = _dedupe_input_content(input_text, &covered);

  DuplicateRemoval removal;
  const auto remaining = split_lines(deduped.content);
  for (std::size_t i = 0; i < remaining.size(); ++i) {
    if (i > 0) removal.content += '\n';
    removal.content += remaining[i];
  }
  removal.removed = std::move(deduped.removed);
  for (const auto& line : removal.removed) removal.pairs.emplace_back(std::string(), line);
  removal.origins = std::move(covered);
  return removal;
}

}  // namespace vemora::inspector

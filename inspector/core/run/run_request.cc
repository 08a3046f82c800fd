// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/run/run_request.h"

#include <unordered_set>
#include <utility>

#include "base/ascii_text.h"
#include "engine/formats/ades.h"
#include "engine/formats/identifier_input.h"
#include "engine/formats/obs80.h"
#include "inspector/core/text/text_lines.h"

namespace vemora::inspector {
namespace {

// The input with every line that can only be an observation blanked, so the
// identifier reader sees the other lines under their own numbers and a large
// obs80 input costs it nothing.
struct Candidates {
  std::string text;
  bool any = false;
  bool may_hold_ades = false;
};

Candidates candidate_text(const std::vector<std::string_view>& lines, const std::vector<bool>& rover) {
  Candidates out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out.text += '\n';
    if ((i < rover.size() && rover[i]) || ascii::trim_space(lines[i]).empty()) continue;
    if (classify_identifier(lines[i]) == IDENTIFIER_OBS80) continue;
    out.any = true;
    out.may_hold_ades = out.may_hold_ades || may_start_ades_records(lines[i]);
    out.text += lines[i];
  }
  return out;
}

std::string joined(const std::vector<std::string_view>& lines) {
  std::size_t size = lines.size();
  for (std::string_view line : lines) size += line.size();
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

// The 1-based number of each line among the non-empty ones, 0 for a blank line.
std::vector<int> non_empty_numbers(const std::vector<std::string_view>& lines) {
  std::vector<int> numbers(lines.size(), 0);
  int number = 0;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (!ascii::trim_space(lines[i]).empty()) numbers[i] = ++number;
  return numbers;
}

void note_lines(RunRequest& request, const std::vector<int>& numbers) {
  for (const WamoIdentifier& identifier : request.identifiers.identifiers) {
    if (identifier.line_number == 0 || identifier.line_number > numbers.size()) continue;
    const int number = numbers[identifier.line_number - 1];
    if (number == 0) continue;
    request.lines_of_identifier[identifier.text].push_back(number);
    // Rows asked by the line the user holds for it, when WAMO has no record.
    for (const std::string& line : identifier.fallback_lines) request.lines_of_identifier[line].push_back(number);
  }
}

}  // namespace

RunRequest read_run_request(const RunLines& lines, const AdesLineIdentifiers* ades) {
  RunRequest request;
  const std::vector<std::string_view> all = lines.input_lines();
  std::vector<bool> rover(all.size(), false);
  for (const auto& [at, line] : lines.rovers)
    if (at < rover.size()) rover[at] = true;
  const std::vector<int> numbers = non_empty_numbers(all);

  const Candidates candidates = candidate_text(all, rover);
  if (candidates.any && reads_as_acknowledgements(candidates.text)) {
    // A mail is read whole, its observation lines included: they are the
    // acknowledged lines, asked by their obsIDs.
    request.identifiers = read_identifier_input(joined(all));
    request.lines.emplace();
    request.acknowledgements = true;
    note_lines(request, numbers);
    return request;
  }
  if (candidates.may_hold_ades) return request;
  if (candidates.any) {
    request.identifiers = read_identifier_lines(candidates.text);
    // A text of observations and notes names no identifier: it is sent as it
    // always was, without a warning for each note.
    if (request.identifiers.identifiers.empty()) request.identifiers = {};
  }
  std::unordered_set<std::size_t> named;
  for (const WamoIdentifier& identifier : request.identifiers.identifiers) named.insert(identifier.line_number);
  note_lines(request, numbers);
  const bool by_ades = ades && !ades->empty();
  if (named.empty() && !by_ades) return request;

  std::unordered_map<std::string, std::size_t> index_of_text;
  for (std::size_t i = 0; i < request.identifiers.identifiers.size(); ++i)
    index_of_text.emplace(request.identifiers.identifiers[i].text, i);
  std::vector<std::string> sent;
  sent.reserve(lines.engine_lines.size());
  bool all_sent = true;
  std::size_t position = 0;
  for (const std::string& line : lines.engine_lines) {
    while (position < rover.size() && rover[position]) ++position;
    const std::size_t line_number = ++position;
    if (numbers[line_number - 1] == 0) continue;  // blank: asks nothing
    if (named.count(line_number) > 0) {
      all_sent = false;
      continue;
    }
    const auto known = by_ades ? ades->by_line.find(line) : decltype(ades->by_line.end()){};
    if (!by_ades || known == ades->by_line.end()) {
      sent.push_back(line);
      continue;
    }
    all_sent = false;
    const int number = numbers[line_number - 1];
    for (const WamoIdentifier& identifier : known->second) {
      auto [at, added] = index_of_text.try_emplace(identifier.text, request.identifiers.identifiers.size());
      if (added) request.identifiers.identifiers.push_back({identifier.text, identifier.kind, line_number, {}, {}, {}});
      request.identifiers.identifiers[at->second].fallback_lines.push_back(line);
      request.lines_of_identifier[identifier.text].push_back(number);
    }
    request.lines_of_identifier[line].push_back(number);
  }
  if (!all_sent) request.lines = std::move(sent);
  return request;
}

bool names_identifiers(std::string_view text) {
  const std::vector<std::string_view> lines = split_lines(text);
  std::vector<bool> rover(lines.size(), false);
  for (std::size_t i = 0; i < lines.size(); ++i) rover[i] = is_rover_observation_line(lines[i]);
  const Candidates candidates = candidate_text(lines, rover);
  if (!candidates.any) return false;
  if (reads_as_acknowledgements(candidates.text)) return !read_identifier_input(text).identifiers.empty();
  if (candidates.may_hold_ades) return false;
  return !read_identifier_lines(candidates.text).identifiers.empty();
}

}  // namespace vemora::inspector

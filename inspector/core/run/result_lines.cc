// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/run/result_lines.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "base/ascii_text.h"
#include "engine/formats/obs80.h"
#include "engine/run/writers.h"
#include "inspector/core/run/run_texts.h"

namespace vemora::inspector {
namespace {

// Turns match rows and raw service payloads into the lines of the result views, and relates rows
// to the input lines they came from. _build_input_line_index_cache gives each row a line number,
// with 0 for none. _order_rows_like_input sorts row indexes by those numbers, and
// result_text_lines prints the rows in that order. plan_result_text then adds a notice and cuts
// long output. The original-output functions work separately, from the payloads or from the texts
// stored in the rows.
std::string payload_text(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return {};
  return std::string(ascii::trim_space(it->get_ref<const std::string&>()));
}

// Collects texts depth first. An object with a status, or failing that an error, yields that one
// text and its other members are skipped; without either, all its members are searched. Blank
// strings and values such as numbers add nothing.
void walk_payload(const nlohmann::json& value, std::vector<std::string>& out) {
  if (value.is_object()) {
    std::string status = payload_text(value, "status_decoded");
    if (status.empty()) status = payload_text(value, "status");
    if (!status.empty()) {
      out.push_back(std::move(status));
      return;
    }
    std::string error = payload_text(value, "error");
    if (!error.empty()) {
      out.push_back(std::move(error));
      return;
    }
    for (const auto& item : value) walk_payload(item, out);
  } else if (value.is_array()) {
    for (const auto& item : value) walk_payload(item, out);
  } else if (value.is_string()) {
    const std::string_view text = ascii::trim_space(value.get_ref<const std::string&>());
    if (!text.empty()) out.emplace_back(text);
  }
}

}  // namespace

std::string _clean_status_line(const WamoMatchRow& row) {
  std::string text = row_to_text_line(row);
  const std::string submitted = row.submission_iso();
  if (!submitted.empty()) {
    // The submission time is removed wherever it occurs. The search resumes at the same position,
    // because the erased text has been replaced by what followed it.
    for (std::size_t at = text.find(submitted); at != std::string::npos; at = text.find(submitted, at))
      text.erase(at, submitted.size());
  }
  std::string rest(ascii::trim_space(text));
  if (rest.empty()) rest = "-";
  std::string observed = _format_time_iso(row.observation_datetime);
  // The observation time leads the line, and each missing half becomes "-", so a row with neither
  // reads "- -".
  return (observed.empty() ? std::string("-") : observed) + " " + rest;
}

std::vector<int> _build_input_line_index_cache(const std::vector<WamoMatchRow>& rows, std::string_view input_text,
                                               const IdentifierLines* identifiers) {
  std::vector<std::string_view> lines;
  // The bound includes the text's size, so the part after the last line feed is kept even when
  // empty. The pieces are views into input_text, which outlives the call below.
  for (std::size_t start = 0; start <= input_text.size();) {
    std::size_t end = input_text.find('\n', start);
    if (end == std::string_view::npos) end = input_text.size();
    lines.push_back(input_text.substr(start, end - start));
    start = end + 1;
  }
  return _build_input_line_index_cache(rows, lines, identifiers);
}

std::vector<int> _build_input_line_index_cache(const std::vector<WamoMatchRow>& rows,
                                               const std::vector<std::string_view>& input_lines,
                                               const IdentifierLines* identifiers) {
  // Line numbers per text, handed out from `next` on.
  struct Numbers {
    std::vector<int> numbers;
    std::size_t next = 0;
  };
  std::unordered_map<std::string_view, Numbers> exact;
  std::unordered_map<std::string_view, Numbers> trimmed;
  exact.reserve(input_lines.size());
  int number = 0;
  for (std::string_view line : input_lines) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (ascii::trim_space(line).empty()) continue;
    ++number;
    exact[line].numbers.push_back(number);
    const std::string_view cut = ascii::trim_space(line);
    // A line goes into the second index only when trimming changes it; otherwise the exact index
    // already finds it.
    if (cut != line) trimmed[cut].numbers.push_back(number);
  }
  // A number is used once, whichever index hands it out.
  std::vector<bool> used(static_cast<std::size_t>(number) + 1, false);
  // Hands out the lowest unused number for a text, or 0 when none is left. Numbers already used
  // through the other index or an identifier are skipped. For input "A", "A ", "A", three rows
  // with "A" get 1, 3 and then 2, as exact matches go first.
  auto take = [&used](std::unordered_map<std::string_view, Numbers>& index, std::string_view key) {
    auto it = index.find(key);
    if (it == index.end()) return 0;
    Numbers& queue = it->second;
    while (queue.next < queue.numbers.size() && used[static_cast<std::size_t>(queue.numbers[queue.next])]) ++queue.next;
    if (queue.next == queue.numbers.size()) return 0;
    const int found = queue.numbers[queue.next++];
    used[static_cast<std::size_t>(found)] = true;
    return found;
  };

  std::vector<int> out(rows.size(), 0);
  if (identifiers && !identifiers->empty()) {
    // Rows asked by an identifier first: the line that named it is no line
    // of theirs, so the text of no other row may claim it.
    std::unordered_map<std::string_view, std::size_t> handed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].identifier.empty()) continue;
      auto it = identifiers->find(rows[i].identifier);
      if (it == identifiers->end() || it->second.empty()) continue;
      std::size_t& next = handed[it->first];
      const int found = it->second[std::min(next, it->second.size() - 1)];
      ++next;
      // Numbers outside the counted lines would index past the used list. Such a row stays at 0
      // and is matched by its text below.
      if (found <= 0 || found > number) continue;
      out[i] = found;
      used[static_cast<std::size_t>(found)] = true;
    }
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (out[i] != 0) continue;
    const std::string_view line = rows[i].input_line;
    const std::string_view cut = ascii::trim_space(line);
    // A row whose text has outer blanks is tried as written first and then trimmed, so the closest
    // match wins.
    const int candidates = cut == line ? 1 : 2;
    for (int c = 0; c < candidates && out[i] == 0; ++c) {
      const std::string_view candidate = c == 0 ? line : cut;
      out[i] = take(exact, candidate);
      if (out[i] == 0) out[i] = take(trimmed, ascii::trim_space(candidate));
    }
  }
  return out;
}

RowOrder _order_rows_like_input(const std::vector<int>& input_line_by_row) {
  const std::size_t n = input_line_by_row.size();
  RowOrder order;
  order.ordered.resize(n);
  std::iota(order.ordered.begin(), order.ordered.end(), 0);
  auto key = [&](int i) {
    const int line = input_line_by_row[static_cast<std::size_t>(i)];
    return line > 0 ? static_cast<long long>(line) : static_cast<long long>(n) + 1 + i;
  };
  std::stable_sort(order.ordered.begin(), order.ordered.end(), [&](int a, int b) { return key(a) < key(b); });
  order.result_line_by_row.assign(n, 0);
  for (std::size_t pos = 0; pos < n; ++pos)
    order.result_line_by_row[static_cast<std::size_t>(order.ordered[pos])] = static_cast<int>(pos) + 1;
  return order;
}

std::vector<std::string> result_text_lines(const std::vector<WamoMatchRow>& rows, const std::vector<int>& ordered) {
  std::vector<std::string> lines;
  lines.reserve(ordered.size());
  for (int index : ordered) lines.push_back(_clean_status_line(rows[static_cast<std::size_t>(index)]));
  return lines;
}

// The number of lines need not match the number of payloads, as one payload may yield several
// texts or none.
std::vector<std::string> _raw_payload_original_output_lines(const std::vector<nlohmann::json>& raw_payloads) {
  std::vector<std::string> lines;
  for (const auto& payload : raw_payloads) walk_payload(payload, lines);
  return lines;
}

std::vector<std::string> _extract_original_output_lines(const std::vector<WamoMatchRow>& rows) {
  std::vector<std::string> lines;
  lines.reserve(rows.size());
  // Each row yields exactly one line, so line positions match row indexes. The sources go from the
  // raw decoded status through the payload and the row's own status to the composed text line,
  // with "-" as the last resort.
  for (const auto& row : rows) {
    std::string text(ascii::trim_space(row.raw_status_decoded));
    if (text.empty() && row.raw_payload && row.raw_payload->is_object()) {
      text = payload_text(*row.raw_payload, "status_decoded");
      if (text.empty()) text = payload_text(*row.raw_payload, "status");
    }
    if (text.empty()) text = ascii::trim_space(row.status_decoded);
    if (text.empty()) text = ascii::trim_space(row.status);
    if (text.empty()) text = ascii::trim_space(row_to_text_line(row));
    lines.push_back(text.empty() ? std::string("-") : std::move(text));
  }
  return lines;
}

ResultTextPlan plan_result_text(std::vector<std::string> lines, std::string_view ades_notice, std::string_view lang,
                                std::size_t max_lines, std::optional<std::size_t> total_lines) {
  ResultTextPlan plan;
  // A caller may pass the full count separately when lines holds only the beginning of the output.
  // The cut below expects at least max_lines entries then, since resize would fill a shorter list
  // with empty lines.
  std::size_t total = total_lines.value_or(lines.size());
  if (!ades_notice.empty()) {
    lines.insert(lines.begin(), std::string(ades_notice));
    // Result lines sit one lower once the notice is on top, and the offset lets line numbers be
    // corrected for it.
    plan.line_offset = 1;
    ++total;
  }
  if (total > max_lines) {
    // The notice counts toward the limit, the closing note does not. With a limit of 3, five lines
    // and a notice, the total is 6, and what remains is the notice, two results and the note, so K
    // is 4.
    lines.resize(max_lines);
    lines.push_back(run_text("output_note", lang,
                             {{"n", std::to_string(max_lines)}, {"N", std::to_string(total)}}));
    plan.chunked = true;
    plan.placeholder = run_text("output_placeholder", lang, {{"K", std::to_string(lines.size())}});
  }
  plan.lines = std::move(lines);
  return plan;
}

}  // namespace vemora::inspector

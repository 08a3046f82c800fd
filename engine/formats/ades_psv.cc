// SPDX-License-Identifier: BSD-3-Clause
// ADES PSV: a header line naming the columns, then one record per line.

#include <algorithm>
#include <unordered_map>

#include "engine/formats/ades.h"
#include "engine/formats/ades_fields.h"

namespace vemora {
namespace ades_detail {
namespace {

// Lines split at LF, CR LF or a lone CR.
template <typename OnLine>
void for_each_line(std::string_view text, OnLine&& on_line) {
  // The next LF and the next CR at or after `start`, each searched for again
  // only once passed, so every byte is looked at once for each.
  auto next = [&text](char c, std::size_t from) {
    const std::size_t at = text.find(c, from);
    return at == std::string_view::npos ? text.size() : at;
  };
  std::size_t start = 0;
  std::size_t lf = next('\n', 0);
  std::size_t cr = next('\r', 0);
  while (start < text.size()) {
    if (lf < start) lf = next('\n', start);
    if (cr < start) cr = next('\r', start);
    std::size_t end = std::min(lf, cr);
    if (!on_line(text.substr(start, end - start))) return;
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
}

bool is_comment_or_blank(std::string_view line) {
  const std::string_view t = trim_space(line);
  return t.empty() || t.front() == '#';
}

std::optional<PsvHeader> read_psv_header(std::string_view line) {
  if (line.find('|') == std::string_view::npos || is_comment_or_blank(line)) return std::nullopt;
  PsvHeader header;
  bool time = false, ra = false, dec = false;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = line.find('|', start);
    const std::string_view name = trim_space(line.substr(start, bar == std::string_view::npos ? bar : bar - start));
    const int slot = slot_for_name(name);
    time = time || slot == SLOT_OBSTIME;
    ra = ra || slot == SLOT_RA;
    dec = dec || slot == SLOT_DEC;
    header.names.push_back(name);
    header.slots.push_back(slot);
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  if (!time || !ra || !dec) return std::nullopt;
  header.kept.assign(header.names.size(), true);
  std::unordered_map<std::string_view, std::size_t> last;
  for (std::size_t i = 0; i < header.names.size(); ++i) {
    const auto [it, inserted] = last.try_emplace(header.names[i], i);
    if (!inserted) {
      header.kept[it->second] = false;
      it->second = i;
    }
  }
  header.wanted_mask.assign(header.names.size(), false);
  for (std::size_t i = 0; i < header.names.size(); ++i) {
    if (header.kept[i] && header.slots[i] >= 0) {
      header.wanted.push_back(i);
      header.wanted_mask[i] = true;
    }
  }
  return header;
}

}  // namespace

// Unless all columns are asked for, only the columns the conversion reads
// are filled in, so that a table of thousands of columns costs no more than
// one pass over its bytes.
bool visit_psv_records(std::string_view text, bool all_columns, const PsvVisitor& on_record) {
  // Every header has a bar; an XML document usually has none.
  if (text.find('|') == std::string_view::npos) return false;
  std::optional<PsvHeader> header;
  std::vector<std::string_view> values;
  for_each_line(text, [&](std::string_view line) {
    if (!header) {
      header = read_psv_header(line);
      if (header) values.assign(header->names.size(), std::string_view{});
      return true;
    }
    if (is_comment_or_blank(line) || line.find('|') == std::string_view::npos) return true;
    if (all_columns) {
      values.assign(header->names.size(), std::string_view{});
    } else {
      for (std::size_t column : header->wanted) values[column] = {};
    }
    std::size_t column = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= line.size() && column < values.size(); ++i) {
      if (i < line.size() && line[i] != '|') continue;
      if (all_columns || header->wanted_mask[column]) values[column] = trim_space(line.substr(start, i - start));
      ++column;
      start = i + 1;
    }
    on_record(*header, values);
    return true;
  });
  return header.has_value();
}

}  // namespace ades_detail

using namespace ades_detail;

std::vector<AdesRecord> _ades_psv_rows(std::string_view text) {
  std::vector<AdesRecord> rows;
  visit_psv_records(text, true, [&](const PsvHeader& header, const std::vector<std::string_view>& values) {
    AdesRecord record;
    record.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (header.kept[i]) record.emplace_back(std::string(header.names[i]), std::string(values[i]));
    }
    rows.push_back(std::move(record));
  });
  return rows;
}

bool may_start_ades_records(std::string_view line) {
  if (line.find('<') != std::string_view::npos) return true;
  if (line.find('|') == std::string_view::npos) return false;
  bool header = false;
  for_each_line(line, [&](std::string_view part) {
    header = read_psv_header(part).has_value();
    return !header;
  });
  return header;
}

}  // namespace vemora

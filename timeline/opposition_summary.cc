// SPDX-License-Identifier: BSD-3-Clause
#include "timeline/opposition_summary.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "engine/formats/obs80.h"
#include "timeline/row_values.h"

namespace vemora::timeline {
namespace {

// Sums up the "found" rows per opposition: which nights they cover, when the second night was
// reached and which station came first. build_opposition_summary() collects row positions into
// groups, sorts the groups and then has summarise() fill in the rest of each one. The text
// functions only read the finished groups. This constant is the sort position of a group without a
// number.
constexpr long long NON_NUMBER_ORDER = 999999;

long long group_order(const OppositionSummary& group) {
  return group.opposition_no ? static_cast<long long>(*group.opposition_no) : NON_NUMBER_ORDER;
}

void summarise(std::span<const WamoMatchRow> rows, OppositionSummary& group) {
  // Per night its earliest timed row; on equal times the first one stays.
  std::map<std::string, OppositionNight> by_night;
  std::optional<std::size_t> earliest;
  std::optional<UtcTime> earliest_time;
  std::set<std::string> every_night;
  for (std::size_t index : group.rows) {
    const WamoMatchRow& row = rows[index];
    const std::string night = table_night(row);
    if (!night.empty() && night != "-") every_night.insert(night);
    const std::optional<UtcTime> time = candidate_submission_time(row);
    if (!time) continue;
    // The strict comparison keeps the first row on equal times. A row without a night still
    // competes here, so the candidate station can come from a row that adds no night.
    if (!earliest_time || *time < *earliest_time) {
      earliest = index;
      earliest_time = time;
    }
    if (night.empty() || night == "-") continue;
    auto [it, inserted] = by_night.try_emplace(night);
    // A new entry starts with the epoch as its time, which a later submission would never beat, so
    // the inserted flag has to force the first assignment.
    if (inserted || *time < it->second.time) it->second = OppositionNight{night, index, *time};
  }
  for (auto& [night, entry] : by_night) group.nights.push_back(std::move(entry));
  group.all_nights.assign(every_night.begin(), every_night.end());
  // The map hands the nights over sorted by their text, and the stable sort keeps that order where
  // times are equal.
  std::stable_sort(group.nights.begin(), group.nights.end(),
                   [](const OppositionNight& a, const OppositionNight& b) { return a.time < b.time; });
  if (group.nights.size() >= 2) {
    // If one night has rows at 20:00 and 22:00 and the next has its first at 03:00, the group is
    // ready at 03:00. A night is entered only after a timed row has set earliest, so it holds an
    // index here.
    group.ready_at = group.nights[1].time;
    group.candidate = table_station(rows[*earliest]);
  }
}

}  // namespace

std::string OppositionSummary::nights_text() const {
  // With three or more timed nights only the first two are named, as these are the ones that
  // decide ready_at.
  if (nights.size() >= 2) return nights[0].night + ", " + nights[1].night;
  if (all_nights.empty()) return "-";
  std::string text = all_nights.front();
  for (std::size_t i = 1; i < all_nights.size(); ++i) text.append(", ").append(all_nights[i]);
  return text;
}

std::string OppositionSummary::ready_text() const {
  if (!ready_at) return "-";
  // Rounding down to whole seconds cuts the fraction off the text.
  return _format_time_iso(std::chrono::floor<std::chrono::seconds>(*ready_at)) + "+00:00";
}

std::vector<OppositionSummary> build_opposition_summary(std::span<const WamoMatchRow> rows,
                                                        std::span<const std::size_t> subset) {
  std::vector<OppositionSummary> groups;
  // Maps a key to an index into groups, not to a pointer, because growing the vector may move its
  // elements. The indices are void once the groups are sorted, so all rows are assigned before
  // that.
  std::map<std::string, std::size_t> position;
  for (std::size_t index : subset) {
    const WamoMatchRow& row = rows[index];
    if (row.source != "found") continue;
    const std::string key = row.opposition_no ? std::to_string(*row.opposition_no) : std::string("-");
    auto [it, inserted] = position.try_emplace(key, groups.size());
    if (inserted) {
      groups.emplace_back();
      groups.back().opposition = key;
      groups.back().opposition_no = row.opposition_no;
    }
    groups[it->second].rows.push_back(index);
  }
  std::stable_sort(groups.begin(), groups.end(), [](const OppositionSummary& a, const OppositionSummary& b) {
    const long long order_a = group_order(a);
    const long long order_b = group_order(b);
    if (order_a != order_b) return order_a < order_b;
    return a.opposition < b.opposition;
  });
  for (auto& group : groups) summarise(rows, group);
  return groups;
}

std::vector<OppositionSummary> build_opposition_summary(std::span<const WamoMatchRow> rows) {
  std::vector<std::size_t> all(rows.size());
  std::iota(all.begin(), all.end(), std::size_t{0});
  return build_opposition_summary(rows, all);
}

std::string opposition_summary_line(const OppositionSummary& summary, SummaryLanguage language) {
  const bool german = language == SummaryLanguage::german;
  // The German text below splits its literal after \xa4, as the following "c" would otherwise be
  // read as another hex digit.
  std::string line = "Opp ";
  line.append(summary.opposition);
  line.append(german ? " | N\xc3\xa4" "chte: " : " | nights: ");
  line.append(summary.nights_text());
  line.append(german ? " | 2N-fertig: " : " | 2N-ready: ");
  line.append(summary.ready_text());
  line.append(german ? " | Kandidat: " : " | candidate: ");
  line.append(summary.candidate);
  return line;
}

std::vector<std::string> opposition_summary_lines(const std::vector<OppositionSummary>& summary,
                                                  SummaryLanguage language) {
  std::vector<std::string> lines;
  if (summary.empty()) return lines;
  lines.reserve(summary.size() + 1);
  lines.emplace_back(language == SummaryLanguage::german ? std::string_view("Oppositions-Zusammenfassung:")
                                                         : std::string_view("Opposition summary:"));
  for (const auto& group : summary) lines.push_back(opposition_summary_line(group, language));
  return lines;
}

}  // namespace vemora::timeline

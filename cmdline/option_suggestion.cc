// SPDX-License-Identifier: BSD-3-Clause
#include "cmdline/option_suggestion.h"

#include <algorithm>
#include <vector>

namespace vemora::cmdline {
namespace {

// Finds the option name a mistyped one most likely stands for. nearest_option compares names
// without leading dashes or "=value", first as an unfinished beginning and then by edit_distance,
// and gives an empty text when nothing is near enough.
std::string_view bare_name(std::string_view text) {
  const std::size_t equals = text.find('=');
  if (equals != std::string_view::npos) text = text.substr(0, equals);
  while (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return text;
}

}  // namespace

std::size_t edit_distance(std::string_view a, std::string_view b) {
  // Three rows of the optimal-string-alignment table: the swap needs the one
  // before the previous.
  std::vector<std::size_t> before(b.size() + 1);
  std::vector<std::size_t> previous(b.size() + 1);
  std::vector<std::size_t> current(b.size() + 1);
  // Turning an empty text into the first j characters of b takes j insertions.
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t replace = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, replace});
      // Two swapped neighbours count as one edit: "ouptut" is 1 away from "output", not 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    // After both swaps, before holds row i-1 and previous row i; current gets the oldest row, to
    // be overwritten.
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

std::string nearest_option(std::string_view typed, std::span<const std::string> names) {
  const std::string_view wanted = bare_name(typed);
  // Every name begins with an empty text, so bare dashes would match them all.
  if (wanted.empty()) return {};
  const std::string* begun = nullptr;
  int begun_count = 0;
  for (const std::string& name : names) {
    if (bare_name(name).starts_with(wanted)) {
      begun = &name;
      ++begun_count;
    }
  }
  // A beginning shared by several names decides nothing and falls through to the distance.
  if (begun_count == 1) return *begun;

  // Up to five characters allow one edit, six allow two and nine allow three.
  const std::size_t allowed = std::max<std::size_t>(1, wanted.size() / 3);
  const std::string* best = nullptr;
  std::size_t best_distance = allowed + 1;
  for (const std::string& name : names) {
    const std::size_t distance = edit_distance(wanted, bare_name(name));
    // Starting at allowed + 1 drops names too far away, and the strict comparison lets the first
    // of equally near names win.
    if (distance < best_distance) {
      best = &name;
      best_distance = distance;
    }
  }
  return best != nullptr ? *best : std::string();
}

}  // namespace vemora::cmdline

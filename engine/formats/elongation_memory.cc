// SPDX-License-Identifier: BSD-3-Clause
#include "engine/formats/elongation_memory.h"

#include <cmath>
#include <mutex>
#include <unordered_map>

#include "engine/formats/obs80.h"
#include "engine/formats/obs80_scan.h"

namespace vemora {
namespace {

struct MemoryEntry {
  UtcTime time;
  OppositionContext context;
};

struct Memory {
  std::mutex mutex;
  // Key: station length, station, object key; the length keeps any pair of
  // texts apart.
  std::unordered_map<std::string, MemoryEntry> entries;
};

Memory& memory() {
  static Memory m;
  return m;
}

std::string memory_key(std::string_view object_key, std::string_view station) {
  std::string key;
  key.reserve(station.size() + object_key.size() + 1);
  key.push_back(static_cast<char>(station.size()));
  key.append(station);
  key.append(object_key);
  return key;
}

template <class C>
bool ends_in_year(obs80_detail::View<C> t) {
  using obs80_detail::is_digit;
  if (t.size() < 4) return false;
  const std::size_t p = t.size() - 4;
  const C a = t[p];
  const C b = t[p + 1];
  const bool century = (a == C('1') && (b == C('8') || b == C('9'))) || (a == C('2') && b == C('0'));
  return century && is_digit(t[p + 2]) && is_digit(t[p + 3]);
}

// A packed number (5 characters: a digit or letter, then four digits) at the
// very start of the line names the object by itself, even when its digits
// look like a year (01905, 12019, A2001).
template <class C>
bool is_leading_packed_number(obs80_detail::View<C> line, obs80_detail::View<C> token) {
  using namespace obs80_detail;
  if (token.size() != 5 || line.empty() || token.data() != line.data()) return false;
  return (is_digit(token[0]) || is_alpha(token[0])) && all_digits(token.substr(1), 4, 4);
}

template <class C>
std::string object_key(obs80_detail::View<C> line) {
  using namespace obs80_detail;
  const View<C> token = first_token(line);
  if (token.empty()) return {};
  View<C> key = token;
  // A token that ends in a year is a designation glued to its note and year
  // ("K19Y01AC2019") or a bare note and year standing where the designation
  // columns are blank ("C2023"); the object is what comes before.
  if (!is_leading_packed_number(line, token) && ends_in_year(token)) {
    std::size_t lead = token.size() - 4;
    if (lead >= 2 && is_alpha(token[lead - 1])) --lead;
    if (lead >= 2 && token[lead - 1] == C('*')) --lead;
    if (lead >= 1) {
      key = token.substr(0, lead);
      while (!key.empty() && key.back() == C('*')) key.remove_suffix(1);
    }
  }
  Text<C> upper(key);
  for (C& c : upper) c = to_upper(c);
  return to_utf8(View<C>(upper));
}

}  // namespace

std::string _obs80_object_cache_key(std::string_view line) {
  return obs80_detail::with_chars(line, [](auto chars) { return object_key(chars); });
}

namespace {

// `own` gives the line's own values; it is asked only when the line does not
// copy an anchor's.
template <class Own>
OppositionContext remembered_context(std::string_view object_key, std::string_view station,
                                     const std::optional<UtcTime>& observation_time, Own&& own) {
  const bool remembered = !object_key.empty() && !station.empty() && observation_time.has_value();
  if (!remembered) return own();

  const std::string key = memory_key(object_key, station);
  Memory& m = memory();
  std::lock_guard lock(m.mutex);
  if (auto it = m.entries.find(key); it != m.entries.end()) {
    const auto apart = std::chrono::duration<double>(*observation_time - it->second.time).count();
    if (std::abs(apart) < ELONGATION_COPY_MAX_SECONDS) return it->second.context;
  }
  const OppositionContext computed = own();
  m.entries.insert_or_assign(key, MemoryEntry{*observation_time, computed});
  return computed;
}

}  // namespace

OppositionContext _recent_elongation_context(std::string_view object_key, std::string_view station,
                                             const std::optional<UtcTime>& observation_time,
                                             std::optional<double> object_ecl_lon) {
  return remembered_context(object_key, station, observation_time,
                            [&] { return _compute_opposition_context(observation_time, object_ecl_lon); });
}

OppositionContext _remember_line_elongation(std::string_view line, const std::optional<UtcTime>& observation_time,
                                            const OppositionContext& own) {
  if (!observation_time) return own;
  return remembered_context(_obs80_object_cache_key(line), _extract_station_from_obs80(line), observation_time,
                            [&] { return own; });
}

void _clear_recent_elongation_memory() {
  Memory& m = memory();
  std::lock_guard lock(m.mutex);
  m.entries.clear();
}

}  // namespace vemora

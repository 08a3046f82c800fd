// SPDX-License-Identifier: BSD-3-Clause
#include "compare/random_draw.h"

#include <algorithm>
#include <random>
#include <unordered_map>

namespace vemora::compare {
namespace {

// Uniform in [0, bound) by rejecting the short top slice of the 64-bit range,
// so no value is favoured and the mapping never depends on the library.
std::uint64_t below(std::mt19937_64& engine, std::uint64_t bound) {
  const std::uint64_t threshold = (0 - bound) % bound;
  for (;;) {
    const std::uint64_t x = engine();
    if (x >= threshold) return x % bound;
  }
}

}  // namespace

std::vector<std::int64_t> draw_numbers(std::int64_t count, std::int64_t min_object, std::int64_t max_object,
                                       std::int64_t seed) {
  std::vector<std::int64_t> numbers;
  if (count <= 0 || max_object < min_object) return numbers;
  const std::uint64_t size = static_cast<std::uint64_t>(max_object) - static_cast<std::uint64_t>(min_object) + 1;
  const std::uint64_t wanted =
      size == 0 ? static_cast<std::uint64_t>(count) : std::min<std::uint64_t>(static_cast<std::uint64_t>(count), size);
  std::mt19937_64 engine(static_cast<std::uint64_t>(seed));
  // A partial Fisher-Yates shuffle over the offsets 0..size-1 that remembers
  // only the swapped positions: drawing 100 of 700,000 costs 100 entries.
  std::unordered_map<std::uint64_t, std::uint64_t> swapped;
  const auto at = [&](std::uint64_t i) {
    const auto it = swapped.find(i);
    return it == swapped.end() ? i : it->second;
  };
  numbers.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(wanted, 1u << 20)));
  for (std::uint64_t i = 0; i < wanted; ++i) {
    // size 0 stands for the whole 64-bit range, where size - i wraps correctly
    // except at i = 0, whose bound 2^64 is every value of the engine.
    const std::uint64_t remaining = size - i;
    const std::uint64_t j = remaining == 0 ? engine() : i + below(engine, remaining);
    const std::uint64_t picked = at(j);
    swapped[j] = at(i);
    numbers.push_back(static_cast<std::int64_t>(static_cast<std::uint64_t>(min_object) + picked));
  }
  return numbers;
}

}  // namespace vemora::compare

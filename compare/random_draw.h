// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstdint>
#include <vector>

namespace vemora::compare {

// `count` distinct numbers from [min_object, max_object], uniformly and without
// replacement, in draw order. The same seed gives the same numbers in the same
// order on every machine and standard library: the generator is mt19937_64,
// whose sequence the language fixes, and the range mapping is our own. A
// negative count draws nothing, a count above the range size draws all of it,
// and an empty range (max below min) draws nothing.
std::vector<std::int64_t> draw_numbers(std::int64_t count, std::int64_t min_object, std::int64_t max_object,
                                       std::int64_t seed);

}  // namespace vemora::compare

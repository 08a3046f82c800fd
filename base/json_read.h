// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vemora {

// How deep arrays and objects may nest in any JSON the programs read from
// disk or from the network. Real documents stay within a dozen levels; a
// deeper one is refused before parsing, since copying, printing or freeing
// it recurses once per level and a file nested 200,000 levels deep would
// take the stack with it.
inline constexpr int MAX_JSON_DEPTH = 512;

// Whether arrays and objects in the text nest no deeper than max_depth.
// Brackets inside strings do not count. Linear, no allocation.
bool json_nesting_within(std::string_view text, int max_depth = MAX_JSON_DEPTH);

class JsonReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// JSON text from outside to a value. Throws JsonReadError with
// "nesting deeper than 512 levels" (the limit filled in) or the parser's
// message for text that is not JSON.
nlohmann::json read_json(std::string_view text, int max_depth = MAX_JSON_DEPTH);

// As read_json, but answers a discarded value (is_discarded()) instead of
// throwing, for readers that treat every bad document alike.
nlohmann::json read_json_or_discarded(std::string_view text, int max_depth = MAX_JSON_DEPTH);

}  // namespace vemora

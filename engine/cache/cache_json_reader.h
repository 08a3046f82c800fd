// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace vemora {

// Reads JSON text into the same value nlohmann::json::parse gives (numbers of
// the same kinds, the last of repeated keys wins, invalid UTF-8 refused), a
// few times faster on the compact, key-sorted text the response cache
// stores: it builds strings once and appends sorted keys at the end of each
// object. Throws std::runtime_error on any malformed input; nesting deeper
// than max_depth is refused before it can exhaust the stack.
nlohmann::json read_cache_json(std::string_view text, int max_depth);

}  // namespace vemora

// SPDX-License-Identifier: BSD-3-Clause
#include "base/json_read.h"

namespace vemora {

// Counts open brackets before parsing, so that text nested too deeply never reaches the parser.
// Mismatched brackets are not noticed here and are left to the parser to reject.
bool json_nesting_within(std::string_view text, int max_depth) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        // Skips the escaped character, so in "a\"[" the inner quote does not end the string and
        // the bracket stays uncounted.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // With max_depth 2, [[1]] passes and [[[1]]] fails at its third bracket.
      if (++depth > max_depth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

nlohmann::json read_json(std::string_view text, int max_depth) {
  if (!json_nesting_within(text, max_depth)) {
    throw JsonReadError("nesting deeper than " + std::to_string(max_depth) + " levels");
  }
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw JsonReadError(e.what());
  }
}

nlohmann::json read_json_or_discarded(std::string_view text, int max_depth) {
  if (!json_nesting_within(text, max_depth)) return nlohmann::json(nlohmann::json::value_t::discarded);
  return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace vemora

// SPDX-License-Identifier: BSD-3-Clause
// Any bytes as a file of identifiers: every identifier read must classify as
// its own kind, each text comes once, and the warnings stay bounded.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "engine/formats/identifiers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const vemora::IdentifierList list = vemora::read_identifier_lines(input);
  const std::size_t lines = vemora::split_input_lines(input).size();
  std::set<std::string> seen;
  for (const auto& identifier : list.identifiers) {
    if (vemora::classify_identifier(identifier.text) != identifier.kind) __builtin_trap();
    if (!seen.insert(identifier.text).second) __builtin_trap();
    if (identifier.line_number == 0 || identifier.line_number > lines) __builtin_trap();
  }
  if (list.warnings.size() > vemora::MAX_IDENTIFIER_LINE_WARNINGS + 1) __builtin_trap();
  for (const auto& warning : list.warnings) {
    // Quoted input is cut: a warning never carries a long input whole.
    if (warning.size() > 2000) __builtin_trap();
  }
  (void)vemora::classify_identifier(input);
  return 0;
}

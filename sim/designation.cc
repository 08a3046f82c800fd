// SPDX-License-Identifier: BSD-3-Clause
#include "sim/designation.h"

#include "base/ascii_text.h"
#include "engine/formats/designation.h"

namespace vemora::sim {
namespace {

// Digits give 0 to 9, capitals 10 to 35 and small letters 36 to 61; any other character gives -1,
// which callers must check before calculating with it.
int base62_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 36;
  return -1;
}

// Obs80 columns are padded with spaces only.
std::string_view trim_padding(std::string_view text) { return ascii::trim_any_of(text, " "); }

}  // namespace

std::string unpack_number(std::string_view packed) {
  if (packed.size() != 5) return {};
  // After a tilde, four base-62 digits count upwards from 620000: "~0000" is 620000 and "~000z" is
  // 620061.
  if (packed[0] == '~') {
    long value = 0;
    for (char c : packed.substr(1)) {
      int v = base62_value(c);
      if (v < 0) return {};
      value = value * 62 + v;
    }
    return std::to_string(620000 + value);
  }
  // The first character may stand for two digits, the other four must be decimal. "A0345" starts
  // at 10 and grows through 100, 1003 and 10034 to 100345; "00433" loses its leading zeros and
  // gives 433.
  int head = base62_value(packed[0]);
  if (head < 0) return {};
  long value = head;
  for (char c : packed.substr(1)) {
    if (!ascii::is_digit(c)) return {};
    value = value * 10 + (c - '0');
  }
  if (value == 0) return {};
  return std::to_string(value);
}

std::string identification_from_obs80(std::string_view line) {
  // The fixed columns below need 12 characters; a shorter line is returned whole, without its
  // padding.
  if (line.size() < 12) return std::string(trim_padding(line.substr(0, line.size())));
  std::string_view number = line.substr(0, 5);
  std::string_view provisional = line.substr(5, 7);
  if (!trim_padding(number).empty()) {
    // A number wins over a provisional designation on the same line. A field such as "0029P" fails
    // here because of its last letter, and the line goes on to the comet attempt.
    if (auto unpacked = unpack_number(number); !unpacked.empty()) return unpacked;
  }
  // The comet field starts one column before the provisional one, so it overlaps the last
  // character of the number field.
  if (auto comet = _unpack_comet_designation(line.substr(4, 8)); !comet.empty()) return comet;
  if (auto unpacked = _unpack_minor_planet_designation(provisional); !unpacked.empty()) return unpacked;
  // Nothing could be unpacked, so the raw text is returned, with the provisional field preferred
  // to the number field.
  if (!trim_padding(provisional).empty()) return std::string(trim_padding(provisional));
  return std::string(trim_padding(number));
}

}  // namespace vemora::sim

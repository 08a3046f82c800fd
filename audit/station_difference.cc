// SPDX-License-Identifier: BSD-3-Clause
#include "audit/station_difference.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/ascii_text.h"
#include "sources/mpc_page_text.h"

namespace vemora::audit {
namespace {

constexpr std::string_view EN_DASH = "\xE2\x80\x93";

bool is_code_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool is_ascii_word_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether a code at `pos` is followed by optional blanks and a hyphen or an en dash.
bool dash_follows(std::string_view text, std::size_t pos) {
  while (pos < text.size() && ascii::is_space(text[pos])) ++pos;
  if (pos < text.size() && text[pos] == '-') return true;
  return text.substr(pos, EN_DASH.size()) == EN_DASH;
}

bool code_at(std::string_view text, std::size_t pos) {
  return pos + 3 <= text.size() && is_code_char(text[pos]) && is_code_char(text[pos + 1]) &&
         is_code_char(text[pos + 2]);
}

// Start of the text, or "," / ";" with optional blanks before the code.
bool list_start_before(std::string_view text, std::size_t pos) {
  while (pos > 0 && ascii::is_space(text[pos - 1])) --pos;
  return pos == 0 || text[pos - 1] == ',' || text[pos - 1] == ';';
}

// The code character before `pos` must not continue a word. Non-ASCII bytes
// count as word characters (letters such as "ä"), except the punctuation and
// spaces of Latin-1 and of the general punctuation block.
bool word_start_at(std::string_view text, std::size_t pos) {
  if (pos == 0) return true;
  const auto byte = static_cast<unsigned char>(text[pos - 1]);
  if (byte < 0x80) return !is_ascii_word_char(static_cast<char>(byte));
  std::size_t lead = pos - 1;
  while (lead > 0 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80 && pos - lead < 4) --lead;
  const auto first = static_cast<unsigned char>(text[lead]);
  const std::size_t length = pos - lead;
  if (length == 2 && first == 0xC2) return true;  // U+0080..U+00BF: NBSP and Latin-1 signs
  if (length == 3 && first == 0xE2 && static_cast<unsigned char>(text[lead + 1]) <= 0x81)
    return true;  // U+2000..U+207F
  return false;
}

}  // namespace

std::string_view row_field(const compare::ComparisonRow& row, std::string_view name) {
  const auto it = row.find(name);
  return it == row.end() ? std::string_view() : std::string_view(it->second);
}

bool station_codes_differ(const compare::ComparisonRow& row) {
  if (ascii::lower(ascii::trim_space(row_field(row, "future_observation_warning"))) == "yes") return true;
  const std::string mpc = ascii::upper(ascii::trim_space(row_field(row, "mpc_station_code")));
  const std::string wamo = ascii::upper(ascii::trim_space(row_field(row, "wamo_station")));
  if (mpc.empty() || wamo.empty()) return false;
  const std::vector<std::string> options = _station_code_options(mpc);
  return std::find(options.begin(), options.end(), wamo) == options.end();
}

std::string _extract_sbx_station_code(std::string_view text) {
  if (text.empty() || ascii::lower(text).find("error") != std::string::npos) return {};
  std::optional<std::size_t> last_listed;
  std::optional<std::size_t> first_word;
  for (std::size_t pos = 0; pos + 3 <= text.size(); ++pos) {
    if (!code_at(text, pos) || !dash_follows(text, pos + 3)) continue;
    if (list_start_before(text, pos)) last_listed = pos;
    if (!first_word && word_start_at(text, pos)) first_word = pos;
  }
  if (last_listed) return std::string(text.substr(*last_listed, 3));
  if (first_word) return std::string(text.substr(*first_word, 3));
  return {};
}

}  // namespace vemora::audit

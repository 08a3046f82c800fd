// SPDX-License-Identifier: BSD-3-Clause
#include "engine/formats/ades_mpc_columns.h"

#include <array>
#include <cmath>
#include <utility>

#include "engine/formats/ades_text.h"

namespace vemora::ades_detail {
namespace {

// ADES catalogue names, compared lower-cased and without punctuation, with
// the MPC's one-character codes. The Gaia names written out (GaiaDR3) are
// accepted beside the ADES ones (Gaia3).
constexpr std::array<std::pair<std::string_view, char>, 63> CATALOGUES = {{
    {"usnoa1", 'a'},  {"usnosa1", 'b'}, {"usnoa2", 'c'},  {"usnosa2", 'd'},  {"ucac1", 'e'},    {"tyc1", 'f'},
    {"tyc2", 'g'},    {"gsc10", 'h'},   {"gsc11", 'i'},   {"gsc12", 'j'},    {"gsc22", 'k'},    {"act", 'l'},
    {"gscact", 'm'},  {"sdss8", 'n'},   {"usnob1", 'o'},  {"ppm", 'p'},      {"ucac4", 'q'},    {"ucac2", 'r'},
    {"usnob2", 's'},  {"ppmxl", 't'},   {"ucac3", 'u'},   {"nomad", 'v'},    {"cmc14", 'w'},    {"hip2", 'x'},
    {"hip1", 'y'},    {"gsc", 'z'},     {"ac", 'A'},      {"sao1984", 'B'},  {"sao", 'C'},      {"agk3", 'D'},
    {"fk4", 'E'},     {"acrs", 'F'},    {"lickgas", 'G'}, {"ida93", 'H'},    {"perth70", 'I'},  {"cosmos", 'J'},
    {"yale", 'K'},    {"2mass", 'L'},   {"gsc23", 'M'},   {"sdss7", 'N'},    {"sstrc1", 'O'},   {"mposc3", 'P'},
    {"cmc15", 'Q'},   {"sstrc4", 'R'},  {"urat1", 'S'},   {"urat2", 'T'},    {"gaia1", 'U'},    {"gaia2", 'V'},
    {"gaia3", 'W'},   {"gaia3e", 'X'},  {"ucac5", 'Y'},   {"atlas2", 'Z'},   {"ihw", '0'},      {"ps1dr1", '1'},
    {"ps1dr2", '2'},  {"gaiaint", '3'}, {"gz", '4'},      {"ubad", '5'},     {"gaia2016", '6'}, {"gaiadr1", 'U'},
    {"gaiadr2", 'V'}, {"gaiadr3", 'W'}, {"gaiaedr3", 'X'},
}};

constexpr std::array<std::pair<std::string_view, char>, 7> MODES = {{
    {"CCD", 'C'}, {"CMO", 'B'}, {"PHO", 'P'}, {"ENC", 'e'}, {"MIC", 'M'}, {"MER", 'T'}, {"OCC", 'E'},
}};

constexpr std::string_view BASE62 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// MPS numbers below this are a letter and four digits; from it on a tilde
// and four base-62 digits counted from it.
constexpr long long MPS_TILDE_START = 260000;
constexpr long long MPS_TILDE_END = MPS_TILDE_START + 62LL * 62 * 62 * 62;

// The text after `word` and blanks when s starts with it (any case), else none.
std::optional<std::string_view> after_word(std::string_view s, std::string_view word) {
  if (s.size() <= word.size()) return std::nullopt;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (ascii::to_upper(s[i]) != word[i]) return std::nullopt;
  }
  return trim_space(s.substr(word.size()));
}

// All digits, at most nine of them.
std::optional<long long> whole_number(std::string_view s) {
  if (s.empty() || s.size() > 9) return std::nullopt;
  long long n = 0;
  for (char c : s) {
    if (!is_digit(c)) return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::string packed_mps(long long n) {
  std::string out;
  if (n < MPS_TILDE_START) {
    out += static_cast<char>('a' + n / 10000);
    append_int(out, n % 10000, 4);
    return out;
  }
  long long rest = n - MPS_TILDE_START;
  out = "~0000";
  for (std::size_t i = 4; i >= 1; --i) {
    out[i] = BASE62[static_cast<std::size_t>(rest % 62)];
    rest /= 62;
  }
  return out;
}

// MPEC 2014-R71: the half-month letter and the number, the year being the
// observation's.
std::string packed_mpec(std::string_view s) {
  if (s.size() < 7 || !is_digit(s[0]) || !is_digit(s[1]) || !is_digit(s[2]) || !is_digit(s[3]) || s[4] != '-' ||
      s[5] < 'A' || s[5] > 'Z') {
    return {};
  }
  const auto number = whole_number(s.substr(6));
  if (!number || *number > 999) return {};
  std::string out = "E";
  out += s[5];
  append_int(out, *number, 3);
  return out;
}

// floor(log10(value)), or none for a value that is not a positive number.
std::optional<int> decade(std::string_view text) {
  const auto value = read_number(text);
  if (!value || !std::isfinite(*value) || *value <= 0) return std::nullopt;
  // A hair above the exact powers of ten, which log10 may miss by an ulp.
  return static_cast<int>(std::floor(std::log10(*value) + 1e-9));
}

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

}  // namespace

char catalogue_code(std::string_view ast_cat) {
  char key[16];
  std::size_t n = 0;
  for (char c : ast_cat) {
    c = ascii::to_lower(c);
    if (!ascii::is_alnum(c)) continue;
    if (n == sizeof key) return ' ';
    key[n++] = c;
  }
  const std::string_view cleaned(key, n);
  for (const auto& [name, code] : CATALOGUES) {
    if (name == cleaned) return code;
  }
  return ' ';
}

char note2_for_mode(std::string_view mode) {
  for (const auto& [name, code] : MODES) {
    if (name == mode) return code;
  }
  return 'C';
}

std::string packed_reference(std::string_view ref) {
  const std::string_view s = trim_space(ref);
  if (const auto rest = after_word(s, "MPEC")) return packed_mpec(*rest);
  if (const auto rest = after_word(s, "MPS")) {
    const auto n = whole_number(*rest);
    if (!n || *n >= MPS_TILDE_END) return {};
    return packed_mps(*n);
  }
  // Anything else only when it is already a packed reference, as NEOCP is.
  if (char_count(s) > 5) return {};
  for (char c : s) {
    if (is_space(c)) return {};
  }
  return std::string(s);
}

int day_decimals(std::string_view prec_time) {
  const auto d = decade(prec_time);
  return d ? clamp(6 - *d, 1, 6) : 6;
}

int ra_decimals(std::string_view prec_ra) {
  const auto d = decade(prec_ra);
  return d ? clamp(-*d, 0, 3) : 3;
}

int dec_decimals(std::string_view prec_dec) {
  const auto d = decade(prec_dec);
  return d ? clamp(-*d, 0, 2) : 2;
}

int magnitude_decimals(std::string_view mag) {
  const std::size_t point = mag.find('.');
  if (point == std::string_view::npos) return 1;
  int decimals = 0;
  for (std::size_t i = point + 1; i < mag.size() && is_digit(mag[i]); ++i) ++decimals;
  return clamp(decimals, 1, 2);
}

}  // namespace vemora::ades_detail

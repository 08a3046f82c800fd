// The obs80 upload test applied to converted lines: 80 characters, a
// readable observation time, a three-character station and coordinates that
// convert, read the way the obs80 reader reads every input line.

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/ades_fields.h"

namespace vemora::ades_detail {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_alnum(char c) { return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// UTF-8 continuation bytes have the top bits 10: in the pair C3 A9, A9 & C0 is 80, so only C3
// starts a character.
bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Columns are characters, not bytes; only a line with multi-byte characters
// needs the table of character offsets.
class Columns {
 public:
  // Keeps a view, not a copy: the line must outlive this object and every range taken from it.
  explicit Columns(std::string_view line) : line_(line) {
    for (char c : line) {
      if ((static_cast<unsigned char>(c) & 0x80) != 0) {
        ascii_ = false;
        break;
      }
    }
    if (ascii_) return;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (!is_continuation_byte(line[i])) starts_.push_back(i);
    }
  }
  std::size_t size() const { return ascii_ ? line_.size() : starts_.size(); }
  // 1-based inclusive columns, clipped to the line.
  std::string_view range(std::size_t first, std::size_t last) const {
    // Also covers an empty line. Columns count from 1; a first of 0 would wrap around in the
    // subtraction below.
    if (first > size()) return {};
    if (ascii_) return line_.substr(first - 1, last - first + 1);
    const std::size_t begin = starts_[first - 1];
    // starts_ counts from 0, so starts_[last] is the first byte after column last, and a
    // multi-byte character is never cut.
    const std::size_t end = last >= size() ? line_.size() : starts_[last];
    return line_.substr(begin, end - begin);
  }

 private:
  std::string_view line_;
  bool ascii_ = true;
  // Byte offset of each character's first byte; stays empty for a pure ASCII line.
  std::vector<std::size_t> starts_;
};

// The tokens of a line of at most 80 characters: never more than 40.
class Tokens {
 public:
  explicit Tokens(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && is_space(line[i])) ++i;
      const std::size_t start = i;
      while (i < line.size() && !is_space(line[i])) ++i;
      if (i > start) {
        // Set only when a token beyond the 48 slots turns up; exactly 48 tokens still fit.
        if (count_ == tokens_.size()) {
          overflow_ = true;
          return;
        }
        tokens_[count_++] = line.substr(start, i - start);
      }
    }
  }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  bool overflow() const { return overflow_; }
  std::string_view operator[](std::size_t i) const { return tokens_[i]; }
  // Needs at least one token, since count_ - 1 wraps around at zero.
  std::string_view back() const { return tokens_[count_ - 1]; }

 private:
  std::array<std::string_view, 48> tokens_{};
  std::size_t count_ = 0;
  bool overflow_ = false;
};

// Reads a whole field as a finite number, with comma or point as decimal mark: "+12,5" gives 12.5,
// while "12x" and an empty text give nothing.
std::optional<double> number_with_comma(std::string_view text) {
  text = trim(text);
  char copy[64];
  if (text.empty() || text.size() > sizeof copy) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) copy[i] = text[i] == ',' ? '.' : text[i];
  std::string_view s(copy, text.size());
  // std::from_chars accepts a minus sign but no plus sign, so one plus is removed by hand.
  if (s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // from_chars also reads "inf" and "nan", hence the test for a finite value.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// A year 18xx, 19xx or 20xx not glued to a digit or point before it, nor to a
// digit after it.
std::optional<int> find_year(std::string_view s) {
  for (std::size_t i = 0; i + 4 <= s.size(); ++i) {
    if (!is_digit(s[i]) || !is_digit(s[i + 1]) || !is_digit(s[i + 2]) || !is_digit(s[i + 3])) continue;
    // In "12024" neither 1202 nor 2024 counts as a year, because each touches another digit;
    // "C2024" gives 2024.
    if (i > 0 && (is_digit(s[i - 1]) || s[i - 1] == '.')) continue;
    if (i + 4 < s.size() && is_digit(s[i + 4])) continue;
    const int year = (s[i] - '0') * 1000 + (s[i + 1] - '0') * 100 + (s[i + 2] - '0') * 10 + (s[i + 3] - '0');
    // Four digits outside the range do not end the search: "1700 2024" gives 2024.
    if (year >= 1800 && year <= 2099) return year;
  }
  return std::nullopt;
}

// Four digits, whitespace, one or two digits, whitespace: those digits.
std::optional<int> find_month_after_year(std::string_view s) {
  for (std::size_t i = 0; i + 4 <= s.size(); ++i) {
    if (!is_digit(s[i]) || !is_digit(s[i + 1]) || !is_digit(s[i + 2]) || !is_digit(s[i + 3])) continue;
    std::size_t j = i + 4;
    if (j >= s.size() || !is_space(s[j])) continue;
    while (j < s.size() && is_space(s[j])) ++j;
    if (j + 1 < s.size() && is_digit(s[j]) && is_digit(s[j + 1]) && j + 2 < s.size() && is_space(s[j + 2])) {
      return (s[j] - '0') * 10 + (s[j + 1] - '0');
    }
    // The month needs whitespace after it, so "2024 3" at the very end of the line gives nothing.
    if (j + 1 < s.size() && is_digit(s[j]) && is_space(s[j + 1])) return s[j] - '0';
  }
  return std::nullopt;
}

bool all_digits(std::string_view s, std::size_t min, std::size_t max) {
  if (s.size() < min || s.size() > max) return false;
  for (char c : s) {
    if (!is_digit(c)) return false;
  }
  return true;
}

// Whitespace may stand for the decimal point: "15.25" and "15 25" both give 15.25, "15" gives 15,
// and "15." fails for want of a fraction.
std::optional<double> day_with_fraction(std::string_view text) {
  const std::string_view s = trim(text);
  std::size_t i = 0;
  while (i < s.size() && is_digit(s[i])) ++i;
  if (i < 1 || i > 2) return std::nullopt;
  const double whole = i == 1 ? s[0] - '0' : (s[0] - '0') * 10 + (s[1] - '0');
  if (i == s.size()) return whole;
  std::size_t j = i;
  if (s[i] == '.') {
    ++j;
  } else {
    while (j < s.size() && is_space(s[j])) ++j;
    if (j == i) return std::nullopt;
  }
  const std::string_view fraction = s.substr(j);
  if (!all_digits(fraction, 1, fraction.size())) return std::nullopt;
  const std::string dotted = "0." + std::string(fraction);
  double value = 0;
  std::from_chars(dotted.data(), dotted.data() + dotted.size(), value);
  return whole + value;
}

bool has_observation_time(std::string_view line, const Columns& columns, const Tokens& tokens) {
  using namespace std::chrono;
  std::optional<int> year;
  std::optional<std::size_t> year_index;
  // Token 0 is the object field, so it is searched last.
  for (std::size_t k = 1; k <= tokens.size() && !year; ++k) {
    // With three tokens the order is 1, 2, 0. An empty token list never enters the loop, so there
    // is no division by zero.
    const std::size_t index = k % tokens.size();
    year = find_year(tokens[index]);
    if (year) year_index = index;
  }
  if (!year) year = find_year(line);
  if (!year) return false;

  const std::size_t month_index = year_index ? *year_index + 1 : 2;
  std::optional<long long> month;
  if (month_index < tokens.size()) {
    const auto value = number_with_comma(tokens[month_index]);
    // The bound comes before the cast because converting a double beyond the range of long long is
    // undefined. A fraction is cut off.
    if (value && std::fabs(*value) < 1e15) month = static_cast<long long>(*value);
  }
  // A number outside 1 to 12 gets the same second chance as an unreadable one; if the search finds
  // nothing, the bad value remains and is refused below.
  if (!month || *month < 1 || *month > 12) {
    const auto found = find_month_after_year(line);
    if (found) month = *found;
  }
  if (!month || *month < 1 || *month > 12) return false;

  std::optional<double> day;
  // The fixed day columns are tried first; tokens are used only when these do not hold a day.
  if (columns.size() >= 32) day = day_with_fraction(columns.range(24, 32));
  if (!day) {
    const std::size_t day_index = year_index ? *year_index + 2 : 3;
    if (day_index < tokens.size()) {
      std::string candidate(tokens[day_index]);
      // Rejoins a day whose fraction was split off: "15" and "25" become "15 25", which is read as
      // 15.25.
      if (all_digits(tokens[day_index], 1, 2) && day_index + 1 < tokens.size() &&
          all_digits(tokens[day_index + 1], 1, 6)) {
        candidate += ' ';
        candidate += tokens[day_index + 1];
      }
      day = day_with_fraction(candidate);
    }
  }
  if (!day) return false;
  const auto whole = static_cast<unsigned>(*day);
  if (whole < 1) return false;
  // Checks the calendar, not just the ranges: 29 February passes for 2024 and fails for 2023.
  const year_month_day date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                            std::chrono::day{whole}};
  return date.ok();
}

// Leaves single spaces between parts and none at the ends, which fixed_coordinate_shape relies on.
std::string collapse(std::string_view s) {
  const Tokens tokens(s);
  std::string out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (i > 0) out += ' ';
    out += tokens[i];
  }
  return out;
}

// d d d[.ddd], with an optional sign for declinations.
bool fixed_coordinate_shape(std::string_view s, bool signed_value) {
  // The sign must touch the first digit: "-05 12 30" fits, "- 05 12 30" does not.
  if (signed_value && !s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
  std::size_t i = 0;
  for (int part = 0; part < 2; ++part) {
    const std::size_t start = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    if (i - start < 1 || i - start > 2 || i >= s.size() || s[i] != ' ') return false;
    ++i;
  }
  const std::size_t start = i;
  while (i < s.size() && is_digit(s[i])) ++i;
  if (i == start) return false;
  // Digits after the point are optional, so "56." is accepted. A comma is not, unlike in
  // number_with_comma.
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i;
  }
  return i == s.size();
}

// Hours stop short of 24 and degrees may reach 90 either way; minutes and seconds must lie from 0
// to below 60.
bool in_ranges(const double (&ra)[3], const double (&dec)[3]) {
  return ra[0] >= 0 && ra[0] < 24 && ra[1] >= 0 && ra[1] < 60 && ra[2] >= 0 && ra[2] < 60 &&
         std::fabs(dec[0]) <= 90 && dec[1] >= 0 && dec[1] < 60 && dec[2] >= 0 && dec[2] < 60;
}

bool coordinates_convert(std::string_view ra_text, std::string_view dec_text) {
  const Tokens ra_parts(ra_text);
  const Tokens dec_parts(dec_text);
  if (ra_parts.size() != 3 || dec_parts.size() != 3) return false;
  double ra[3], dec[3];
  for (std::size_t i = 0; i < 3; ++i) {
    const auto r = number_with_comma(ra_parts[i]);
    const auto d = number_with_comma(dec_parts[i]);
    if (!r || !d) return false;
    ra[i] = *r;
    dec[i] = *d;
  }
  return in_ranges(ra, dec);
}

// Right ascension is read from columns 33 to 44 and declination from 45 to 56. The shape test
// comes first because number_with_comma alone would accept looser forms.
bool fixed_coordinates_convert(const Columns& columns) {
  if (columns.size() < 56) return false;
  const std::string ra = collapse(columns.range(33, 44));
  const std::string dec = collapse(columns.range(45, 56));
  if (ra.empty() || dec.empty() || !fixed_coordinate_shape(ra, false) || !fixed_coordinate_shape(dec, true)) {
    return false;
  }
  return coordinates_convert(ra, dec);
}

bool token_coordinates_convert(const Tokens& tokens) {
  if (tokens.size() < 10) return false;
  // Object, year, month and day fill tokens 0 to 3, so the coordinates start at 4, or at 5 when
  // one more token precedes them. Starting at 5 takes eleven tokens.
  for (std::size_t start : {4u, 5u}) {
    if (start + 5 >= tokens.size()) continue;
    double ra[3], dec[3];
    bool readable = true;
    for (std::size_t i = 0; i < 3 && readable; ++i) {
      const auto r = number_with_comma(tokens[start + i]);
      const auto d = number_with_comma(tokens[start + 3 + i]);
      readable = r && d;
      if (readable) {
        ra[i] = *r;
        dec[i] = *d;
      }
    }
    // ra and dec are filled completely only when readable is still true, so it must be tested
    // before the ranges.
    if (readable && in_ranges(ra, dec)) return true;
  }
  return false;
}

// Cuts at a semicolon, then keeps up to three characters: " z80;x" gives "Z80". The result can be
// shorter or hold non-ASCII characters, so the caller checks it.
std::string normalized_station(std::string_view code) {
  code = trim(code);
  const std::size_t semicolon = code.find(';');
  if (semicolon != std::string_view::npos) code = trim(code.substr(0, semicolon));
  const Columns columns(code);
  std::string out(columns.range(1, 3));
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

bool line_passes_upload_test(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  const Columns columns(line);
  // The length test comes before the tokens are built, because 80 characters hold at most 40 of
  // them.
  if (columns.size() != 80 || trim(line).empty()) return false;
  const Tokens tokens(line);
  if (tokens.overflow() || !has_observation_time(line, columns, tokens)) return false;
  std::string station = normalized_station(columns.range(78, 80));
  // Blank station columns fall back to the last token of the line.
  if (station.empty() && !tokens.empty()) station = normalized_station(tokens.back());
  // size() counts bytes here, so a single three-byte character passes that test and is stopped by
  // the letter and digit checks.
  if (station.size() != 3 || !is_ascii_alnum(station[0]) || !is_ascii_alnum(station[1]) ||
      !is_ascii_alnum(station[2])) {
    return false;
  }
  // One readable layout is enough; the token reading helps lines whose coordinates have slipped
  // out of their columns.
  return fixed_coordinates_convert(columns) || token_coordinates_convert(tokens);
}

}  // namespace vemora::ades_detail

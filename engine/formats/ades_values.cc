// SPDX-License-Identifier: BSD-3-Clause
// The values of an ADES record read and written in obs80 form: numbers,
// observation times, right ascension and declination.

#include <chrono>
#include <cmath>

#include "engine/formats/ades.h"
#include "engine/formats/ades_fields.h"
#include "engine/formats/ades_values.h"

namespace vemora {
namespace ades_detail {

// Reads the whole text as a decimal number the way users write them: optional
// sign, digits with an optional point, optional exponent; inf and nan too.
std::optional<double> read_number(std::string_view s) {
  s = trim_space(s);
  if (s.empty()) return std::nullopt;
  std::string_view body = s;
  if (body.front() == '+') {
    body.remove_prefix(1);
    if (!body.empty() && body.front() == '-') return std::nullopt;
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (end != body.data() + body.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Too large reads as infinity, too small as zero, as users' tools do.
    const std::size_t exponent = body.find_first_of("eE");
    const bool tiny = exponent != std::string_view::npos && exponent + 1 < body.size() && body[exponent + 1] == '-';
    const double magnitude = tiny ? 0.0 : HUGE_VAL;
    return body.front() == '-' ? -magnitude : magnitude;
  }
  if (ec != std::errc()) return std::nullopt;
  return value;
}

std::optional<long long> truncated(std::optional<double> value) {
  if (!value || !std::isfinite(*value) || std::fabs(*value) >= 1e15) return std::nullopt;
  return static_cast<long long>(*value);
}


}  // namespace ades_detail

using namespace ades_detail;

std::optional<UtcTime> _parse_ades_time(std::string_view value) {
  using namespace std::chrono;
  std::string_view s = trim_space(value);
  if (s.empty()) return std::nullopt;
  std::size_t i = 0;
  auto digits = [&](std::size_t count) -> std::optional<int> {
    if (i + count > s.size()) return std::nullopt;
    int v = 0;
    for (std::size_t k = 0; k < count; ++k) {
      if (!is_digit(s[i + k])) return std::nullopt;
      v = v * 10 + (s[i + k] - '0');
    }
    i += count;
    return v;
  };
  auto at = [&](char c) { return i < s.size() && s[i] == c; };

  const auto year = digits(4);
  if (!year) return std::nullopt;
  const bool extended = at('-');
  if (extended) ++i;
  const auto month = digits(2);
  if (!month) return std::nullopt;
  if (extended) {
    if (!at('-')) return std::nullopt;
    ++i;
  }
  const auto day = digits(2);
  if (!day) return std::nullopt;
  const year_month_day date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                            std::chrono::day{static_cast<unsigned>(*day)}};
  if (*year < 1 || !date.ok()) return std::nullopt;

  int hour = 0, minute = 0, second = 0;
  long long micro = 0;
  long long offset_seconds = 0;
  if (i < s.size()) {
    if (s[i] != 'T' && s[i] != 't' && s[i] != ' ') return std::nullopt;
    ++i;
    const auto h = digits(2);
    if (!h) return std::nullopt;
    hour = *h;
    const bool colon = at(':');
    if (colon || (i < s.size() && is_digit(s[i]))) {
      if (colon) ++i;
      const auto m = digits(2);
      if (!m) return std::nullopt;
      minute = *m;
      if (colon ? at(':') : (i < s.size() && is_digit(s[i]))) {
        if (colon) ++i;
        const auto sec = digits(2);
        if (!sec) return std::nullopt;
        second = *sec;
        if (at('.') || at(',')) {
          ++i;
          const std::size_t start = i;
          while (i < s.size() && is_digit(s[i])) {
            if (i - start < 6) micro = micro * 10 + (s[i] - '0');
            ++i;
          }
          if (i == start) return std::nullopt;
          for (std::size_t n = std::min<std::size_t>(i - start, 6); n < 6; ++n) micro *= 10;
        }
      }
    }
    if (at('Z') && i + 1 == s.size()) {
      ++i;
    } else if (at('+') || at('-')) {
      const int sign = s[i] == '-' ? -1 : 1;
      ++i;
      const auto oh = digits(2);
      if (!oh) return std::nullopt;
      int om = 0;
      if (at(':')) ++i;
      if (i < s.size()) {
        const auto m = digits(2);
        if (!m) return std::nullopt;
        om = *m;
      }
      if (*oh > 23 || om > 59) return std::nullopt;
      offset_seconds = sign * (*oh * 3600LL + om * 60LL);
    }
    if (i != s.size()) return std::nullopt;
  }
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  const auto local = sys_days{date} + hours{hour} + minutes{minute} + seconds{second} + microseconds{micro};
  const UtcTime utc = local - seconds{offset_seconds};
  const year_month_day utc_date{floor<days>(utc)};
  if (utc_date.year() < std::chrono::year{1} || utc_date.year() > std::chrono::year{9999}) return std::nullopt;
  return utc;
}


namespace ades_detail {
namespace {

struct Sexagesimal {
  long long whole = 0;
  long long minutes = 0;
  double seconds = 0;
};

// "a:b:c" with a sign already removed. `three_parts` tells whether the text
// had that shape at all; the value is there only when all three parts read.
std::optional<Sexagesimal> read_colon_triple(std::string_view text, bool& three_parts) {
  std::string_view parts[3];
  std::size_t count = 0;
  std::string_view rest = text;
  while (count < 3) {
    const std::size_t colon = rest.find(':');
    parts[count++] = rest.substr(0, colon);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  three_parts = count == 3;
  if (!three_parts) return std::nullopt;
  const auto whole = truncated(read_number(parts[0]));
  const auto minutes = truncated(read_number(parts[1]));
  const auto seconds = read_number(parts[2]);
  if (!whole || !minutes || !seconds || !std::isfinite(*seconds) || std::fabs(*seconds) >= 1e15) return std::nullopt;
  return Sexagesimal{*whole, *minutes, *seconds};
}

// "ww mm ss.s..." with `decimals` decimals of the seconds. With `carry`,
// seconds of a value in range that round up to 60 go into the minutes, and
// a full hour or degree into the whole part (which wraps at `wrap` when it
// is not 0); without it they stay 60, as the fixed query columns have it.
// `in_range` tells whether the text written has the whole part within 0 to
// `whole_max` and minutes and seconds within 0 to 60, as obs80 readers
// demand.
void append_sexagesimal(std::string& out, Sexagesimal value, int decimals, bool carry, long long wrap,
                        long long whole_max, bool* in_range) {
  char digits[400];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value.seconds, std::chars_format::fixed, decimals);
  if (ec != std::errc()) end = digits;
  std::string_view seconds(digits, static_cast<std::size_t>(end - digits));
  const bool parts_in_range = value.minutes >= 0 && value.minutes < 60 && value.seconds >= 0 && value.seconds < 60;
  if (carry && parts_in_range && seconds.substr(0, 2) == "60") {
    // Only the first two digits change: 60 becomes 00.
    digits[0] = '0';
    digits[1] = '0';
    if (++value.minutes == 60) {
      value.minutes = 0;
      if (++value.whole == wrap && wrap != 0) value.whole = 0;
    }
  }
  if (in_range != nullptr) {
    // Seconds below 60 are written below 60 unless they round up to it.
    *in_range = parts_in_range && value.whole >= 0 && value.whole <= whole_max && !seconds.empty() &&
                seconds.front() != '-' && seconds.substr(0, 2) != "60";
  }
  append_int(out, value.whole, 2);
  out += ' ';
  append_int(out, value.minutes, 2);
  out += ' ';
  if (seconds.empty()) return;
  const std::size_t width = decimals > 0 ? static_cast<std::size_t>(decimals) + 3 : 2;
  const std::size_t length = seconds.size();
  if (seconds.front() == '-') {
    out += '-';
    seconds.remove_prefix(1);
  }
  for (std::size_t n = length; n < width; ++n) out += '0';
  out += seconds;
}

}  // namespace

std::string format_ra(std::string_view value, int decimals, bool carry, bool* in_range) {
  if (in_range != nullptr) *in_range = false;
  const std::string_view s = trim_space(value);
  if (s.empty()) return {};
  std::string out;
  if (s.find(':') != std::string_view::npos) {
    bool three_parts = false;
    const auto parts = read_colon_triple(s, three_parts);
    if (three_parts) {
      if (!parts) return std::string(s);
      append_sexagesimal(out, *parts, decimals, carry, 24, 23, in_range);
      return out;
    }
  }
  const auto degrees = read_number(s);
  if (!degrees || !std::isfinite(*degrees)) return std::string(s);
  double total = std::fmod(*degrees / 15.0 * 3600.0, 86400.0);
  if (total != 0 && total < 0) total += 86400.0;
  const double h = std::floor(total / 3600.0);
  const double m = std::floor((total - h * 3600.0) / 60.0);
  const double sec = total - h * 3600.0 - m * 60.0;
  append_sexagesimal(out, {static_cast<long long>(h), static_cast<long long>(m), sec}, decimals, carry, 24, 23,
                     in_range);
  return out;
}

std::string format_dec(std::string_view value, int decimals, bool carry, bool* in_range) {
  if (in_range != nullptr) *in_range = false;
  const std::string_view s = trim_space(value);
  if (s.empty()) return {};
  std::string out;
  if (s.find(':') != std::string_view::npos) {
    const char sign = s.front() == '-' ? '-' : '+';
    std::string_view body = s;
    while (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
    bool three_parts = false;
    const auto parts = read_colon_triple(body, three_parts);
    if (three_parts) {
      if (!parts) return std::string(s);
      out += sign;
      append_sexagesimal(out, *parts, decimals, carry, 0, 90, in_range);
      return out;
    }
  }
  const auto degrees = read_number(s);
  if (!degrees || !std::isfinite(*degrees) || std::fabs(*degrees) >= 1e15) return std::string(s);
  const char sign = *degrees < 0 ? '-' : '+';
  const double a = std::fabs(*degrees);
  const double d = std::trunc(a);
  const double minutes = (a - d) * 60.0;
  const double m = std::trunc(minutes);
  const double sec = (minutes - m) * 60.0;
  out += sign;
  append_sexagesimal(out, {static_cast<long long>(d), static_cast<long long>(m), sec}, decimals, carry, 0, 90,
                     in_range);
  return out;
}

}  // namespace ades_detail

std::string _format_ades_ra(std::string_view value) { return format_ra(value, 2, false); }

std::string _format_ades_dec(std::string_view value) { return format_dec(value, 1, false); }

}  // namespace vemora

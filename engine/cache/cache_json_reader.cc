// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/cache_json_reader.h"

#include "engine/cache/json_string_scan.h"


#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace vemora {
namespace {

using json = nlohmann::json;

// Parses one JSON text by recursive descent, building the nlohmann value directly. The methods
// share one cursor, p_, which moves forward towards end_; each starts on the first byte of its
// token and leaves the cursor just past it. read_value picks the reader from the first byte, and
// objects and arrays call it again for their members, passing the nesting depth along. Errors
// leave through fail, which throws, so a caller gets a whole value or none. The reader keeps
// pointers into the text, which must outlive it, and one instance reads one document.
class Reader {
 public:
  Reader(std::string_view text, int max_depth) : p_(text.data()), end_(text.data() + text.size()), max_depth_(max_depth) {}

  json document() {
    json value = read_value(0);
    skip_blanks();
    // Blanks may follow the value but nothing else: "{} x" is refused here.
    if (p_ != end_) fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void fail(const char* what) const { throw std::runtime_error(std::string("bad JSON: ") + what); }

  void skip_blanks() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool take(char c) {
    if (p_ != end_ && *p_ == c) {
      ++p_;
      return true;
    }
    return false;
  }

  // depth counts the containers around the value; scalars add nothing. With max_depth 1, [1] is
  // read, but in [[1]] the inner array arrives with depth 2 and is refused.
  json read_value(int depth) {
    skip_blanks();
    if (p_ == end_) fail("unexpected end");
    switch (*p_) {
      case '{': return read_object(depth + 1);
      case '[': return read_array(depth + 1);
      case '"': {
        // The string is made inside the value and filled through a reference, so the text is not
        // built elsewhere and copied in.
        json value(json::value_t::string);
        read_string(value.get_ref<std::string&>());
        return value;
      }
      case 't': return read_literal("true", json(true));
      case 'f': return read_literal("false", json(false));
      case 'n': return read_literal("null", json(nullptr));
      // Stray bytes end up here too: in "[1,]" the closing bracket is taken for the start of a
      // number and refused by scan_number.
      default: return read_number();
    }
  }

  json read_literal(std::string_view word, json value) {
    // The length is tested first, so the comparison cannot read beyond end_. What follows the word
    // is left to the caller: "truex" yields true, then fails on the x.
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) {
      fail("bad literal");
    }
    p_ += word.size();
    return value;
  }

  json read_object(int depth) {
    if (depth > max_depth_) fail("nesting too deep");
    ++p_;
    json value(json::value_t::object);
    auto& object = value.get_ref<json::object_t&>();
    skip_blanks();
    // An empty object is accepted only here. After a comma the loop insists on a key, so {"a":1,}
    // fails.
    if (take('}')) return value;
    std::string key;
    while (true) {
      skip_blanks();
      if (p_ == end_ || *p_ != '"') fail("object key expected");
      key.clear();
      read_string(key);
      skip_blanks();
      if (!take(':')) fail("':' expected");
      json member = read_value(depth);
      // Sorted keys make the end the right place; a repeated key finds its
      // earlier entry, which the assignment replaces: the last one wins.
      auto it = object.emplace_hint(object.end(), std::move(key), json());
      it->second = std::move(member);
      key = std::string();
      skip_blanks();
      if (take('}')) return value;
      if (!take(',')) fail("',' or '}' expected");
    }
  }

  json read_array(int depth) {
    if (depth > max_depth_) fail("nesting too deep");
    ++p_;
    json value(json::value_t::array);
    auto& array = value.get_ref<json::array_t&>();
    skip_blanks();
    if (take(']')) return value;
    while (true) {
      array.push_back(read_value(depth));
      skip_blanks();
      if (take(']')) return value;
      if (!take(',')) fail("',' or ']' expected");
    }
  }

  // Takes exactly four digits in either case, most significant first: "00e9" becomes 0xE9.
  unsigned hex4() {
    if (end_ - p_ < 4) fail("short \\u escape");
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      char c = *p_++;
      value <<= 4;
      if (c >= '0' && c <= '9') {
        value |= static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value |= static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        value |= static_cast<unsigned>(c - 'A' + 10);
      } else {
        fail("bad \\u escape");
      }
    }
    return value;
  }

  // Expects a code point up to 0x10FFFF that is no surrogate, which read_escape has already
  // ensured. For example 0xE9 becomes the two bytes C3 A9.
  static void append_utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Length of one well-formed UTF-8 sequence at p_, or 0.
  std::size_t utf8_length() const {
    // Bytes are compared as unsigned: where char is signed, those from 0x80 up would be negative
    // and match none of the ranges.
    auto at = [&](std::ptrdiff_t k) { return static_cast<unsigned char>(p_[k]); };
    std::ptrdiff_t left = end_ - p_;
    // Read without a bounds check, so the caller must make sure that p_ is not at end_.
    unsigned char b = at(0);
    // Tests the remaining length before the byte, so a sequence cut off by the end of the text
    // gives 0 and is not read past.
    auto cont = [&](std::ptrdiff_t k, unsigned char lo, unsigned char hi) { return k < left && at(k) >= lo && at(k) <= hi; };
    if (b >= 0xC2 && b <= 0xDF) return cont(1, 0x80, 0xBF) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
      // The second byte has narrower limits after some lead bytes: below A0 after E0 would be an
      // overlong form, above 9F after ED a surrogate.
      unsigned char lo = b == 0xE0 ? 0xA0 : 0x80;
      unsigned char hi = b == 0xED ? 0x9F : 0xBF;
      return cont(1, lo, hi) && cont(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
      // Below 90 after F0 would be overlong; above 8F after F4 would lie beyond U+10FFFF.
      unsigned char lo = b == 0xF0 ? 0x90 : 0x80;
      unsigned char hi = b == 0xF4 ? 0x8F : 0xBF;
      return cont(1, lo, hi) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
  }

  // Moves p_ to the first byte of a string that is not taken as it is.
  void skip_plain_bytes() { p_ = skip_plain_json_string_bytes(p_, end_); }

  // Appends to out without clearing it, so read_object empties its key first. Plain runs are
  // copied in one go; the loop stops only for bytes that need a decision.
  void read_string(std::string& out) {
    ++p_;  // the opening quote
    while (true) {
      const char* run = p_;
      skip_plain_bytes();
      out.append(run, p_);
      if (p_ == end_) fail("unterminated string");
      unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return;
      }
      if (c < 0x20) fail("control character in string");
      if (c >= 0x80) {
        std::size_t length = utf8_length();
        if (length == 0) fail("invalid UTF-8");
        out.append(p_, length);
        p_ += length;
        continue;
      }
      // The byte is not tested: quotes, control characters and non-ASCII bytes were handled above,
      // so this relies on the scan stopping at nothing else but a backslash.
      ++p_;  // backslash
      read_escape(out);
    }
  }

  // The escape after a backslash, appended as UTF-8.
  void read_escape(std::string& out) {
    if (p_ == end_) fail("unterminated escape");
    switch (*p_++) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        unsigned cp = hex4();
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') fail("lone surrogate");
          p_ += 2;
          unsigned low = hex4();
          if (low < 0xDC00 || low > 0xDFFF) fail("lone surrogate");
          // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
          fail("lone surrogate");
        }
        append_utf8(out, cp);
        break;
      }
      default: fail("bad escape");
    }
  }

  json read_number() {
    // Kept from before the sign, because the conversion needs the minus as well as the digits.
    const char* start = p_;
    const bool negative = take('-');
    const bool integral = scan_number();
    return number_value(start, negative, integral);
  }

  // Moves p_ past the number's digits; true when it has neither fraction nor exponent.
  bool scan_number() {
    if (p_ == end_) fail("bad number");
    // A leading zero stands alone: in "012" the scan ends after the 0, and the caller then refuses
    // the 1.
    if (*p_ == '0') {
      ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    } else {
      fail("unexpected character");
    }
    bool integral = true;
    if (p_ != end_ && *p_ == '.') {
      integral = false;
      ++p_;
      if (p_ == end_ || *p_ < '0' || *p_ > '9') fail("bad fraction");
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      integral = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || *p_ < '0' || *p_ > '9') fail("bad exponent");
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    return integral;
  }

  // For example 18446744073709551615 still fits the unsigned kind, while one more falls through to
  // the double conversion below.
  json number_value(const char* start, bool negative, bool integral) const {
    // Same kinds as nlohmann: unsigned when not negative, signed when negative,
    // floating point for fractions, exponents and integers that do not fit.
    if (integral) {
      if (negative) {
        std::int64_t value = 0;
        auto [end, error] = std::from_chars(start, p_, value);
        if (error == std::errc() && end == p_) return json(value);
      } else {
        std::uint64_t value = 0;
        auto [end, error] = std::from_chars(start, p_, value);
        if (error == std::errc() && end == p_) return json(value);
      }
    }
    double value = 0;
    auto [end, error] = std::from_chars(start, p_, value);
    // from_chars reports too large and too small with this same error and leaves value unchanged,
    // so strtod tells them apart: 1e999 becomes infinity and is refused, 1e-999 becomes 0 and is
    // kept.
    if (error == std::errc::result_out_of_range) {
      // Underflow rounds towards zero as strtod does; overflow is an error.
      value = std::strtod(std::string(start, p_).c_str(), nullptr);
      if (!std::isfinite(value)) fail("number out of range");
    } else if (error != std::errc() || end != p_) {
      fail("bad number");
    }
    return json(value);
  }

  const char* p_;
  const char* end_;
  int max_depth_;
};

}  // namespace

// The result holds its own copies of all strings, so text need only last for the call.
nlohmann::json read_cache_json(std::string_view text, int max_depth) { return Reader(text, max_depth).document(); }

}  // namespace vemora

// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/plain_answer.h"

#include "engine/cache/json_string_scan.h"


namespace vemora {

// Each step answers false to decline; the reader then stops where it is.
class PlainAnswer::Reader {
 public:
  // Keeps pointers into the text, and strings without escapes are handed out as views of it, so
  // the text has to outlive the answer's use.
  Reader(PlainAnswer& out, std::string_view text) : out_(out), p_(text.data()), end_(text.data() + text.size()) {}

  bool answer() {
    skip_blanks();
    if (!take('{')) return false;
    std::string_view last_key;
    bool any = false;
    while (true) {
      skip_blanks();
      std::string_view key;
      // An empty object, or a comma right before the closing brace, is declined here, since a
      // quote has to follow.
      if (!string(key)) return false;
      // Sorted and each once, as the cache writes them; the three names sort
      // in this order.
      if (any && !(last_key < key)) return false;
      any = true;
      last_key = key;
      skip_blanks();
      if (!take(':')) return false;
      skip_blanks();
      if (!take('[')) return false;
      if (key == "found") {
        if (!found_list()) return false;
      } else if (key == "malformed" || key == "not_found") {
        skip_blanks();
        if (!take(']')) return false;
      } else {
        return false;
      }
      skip_blanks();
      if (take('}')) break;
      if (!take(',')) return false;
    }
    skip_blanks();
    // An answer without entries is read by what else it holds: left to the
    // full decoding.
    return p_ == end_ && !out_.found_.empty();
  }

 private:
  void skip_blanks() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool take(char c) {
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }

  // After the list's '['.
  bool found_list() {
    skip_blanks();
    if (take(']')) return true;
    while (true) {
      skip_blanks();
      if (!take('{') || !found_entry()) return false;
      skip_blanks();
      if (take(']')) return true;
      if (!take(',')) return false;
    }
  }

  // After the entry's '{': an item, or one echoed line and its list of items.
  bool found_entry() {
    Entry entry;
    // Items of all entries share one numbering. With three items already read, a keyed entry
    // holding two gets first_item 3 and item_count 2, which stands for items 3 and 4.
    entry.first_item = out_.item_starts_.size();
    skip_blanks();
    if (take('}')) {
      // An item without fields still takes a number: the next start pushed equals this one, so
      // item() gives an empty span.
      out_.item_starts_.push_back(out_.fields_.size());
      entry.item_count = 1;
      out_.found_.push_back(entry);
      return true;
    }
    std::string_view key;
    if (!string(key)) return false;
    skip_blanks();
    if (!take(':')) return false;
    skip_blanks();
    // Only the first value tells the two kinds apart: a '[' makes the key an echoed line, anything
    // else makes it the first field's key. Hence no item start is pushed before this point.
    if (p_ != end_ && *p_ == '[') {
      ++p_;
      entry.keyed = true;
      entry.line_key = key;
      skip_blanks();
      // An empty list leaves item_count at 0; first_item is then the number the next item will
      // get.
      if (!take(']')) {
        while (true) {
          skip_blanks();
          if (!take('{') || !item()) return false;
          ++entry.item_count;
          skip_blanks();
          if (take(']')) break;
          if (!take(',')) return false;
        }
      }
      skip_blanks();
      if (!take('}')) return false;
    } else {
      out_.item_starts_.push_back(out_.fields_.size());
      if (!item_from(key)) return false;
      entry.item_count = 1;
    }
    out_.found_.push_back(entry);
    return true;
  }

  // After the item's '{'.
  bool item() {
    out_.item_starts_.push_back(out_.fields_.size());
    skip_blanks();
    if (take('}')) return true;
    std::string_view key;
    if (!string(key)) return false;
    skip_blanks();
    if (!take(':')) return false;
    skip_blanks();
    return item_from(key);
  }

  // The rest of an item whose first key and ':' have been read.
  bool item_from(std::string_view key) {
    while (true) {
      Field field{key, {}, false};
      if (p_ != end_ && *p_ == '"') {
        if (!string(field.text)) return false;
      } else if (end_ - p_ >= 4 && std::string_view(p_, 4) == "null") {
        // What follows these four bytes is judged below: in nullx the x is neither '}' nor ',' and
        // declines.
        p_ += 4;
        field.null = true;
      } else {
        return false;
      }
      out_.fields_.push_back(field);
      skip_blanks();
      if (take('}')) return true;
      if (!take(',')) return false;
      skip_blanks();
      std::string_view next;
      // Keys are compared after decoding and must rise strictly, so a repeated key declines just
      // like an unsorted one.
      if (!string(next) || !(key < next)) return false;
      key = next;
      skip_blanks();
      if (!take(':')) return false;
      skip_blanks();
    }
  }

  // Moves p_ to the first byte of a string that is not taken as it is.
  void skip_plain_bytes() { p_ = skip_plain_json_string_bytes(p_, end_); }

  // Length of one well-formed UTF-8 sequence at p_, or 0.
  std::size_t utf8_length() const {
    auto at = [&](std::ptrdiff_t k) { return static_cast<unsigned char>(p_[k]); };
    const std::ptrdiff_t left = end_ - p_;
    const unsigned char b = at(0);
    // The bound is tested before the byte is read, so a sequence cut off by the end of the text
    // yields 0.
    auto cont = [&](std::ptrdiff_t k, unsigned char lo, unsigned char hi) {
      return k < left && at(k) >= lo && at(k) <= hi;
    };
    if (b >= 0xC2 && b <= 0xDF) return cont(1, 0x80, 0xBF) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
      // E0 followed by less than A0 would spell a character that fits in two bytes, and ED
      // followed by more than 9F a surrogate (U+D800 to U+DFFF). Neither is valid UTF-8.
      const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80;
      const unsigned char hi = b == 0xED ? 0x9F : 0xBF;
      return cont(1, lo, hi) && cont(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
      // F0 needs 90 or more, as lower values would fit in three bytes; F4 stops at 8F, which keeps
      // the character at or below U+10FFFF.
      const unsigned char lo = b == 0xF0 ? 0x90 : 0x80;
      const unsigned char hi = b == 0xF4 ? 0x8F : 0xBF;
      return cont(1, lo, hi) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
  }

  // At the opening quote. A string without escapes is a view of the text;
  // one with escapes is decoded into the answer's buffer.
  bool string(std::string_view& value) {
    if (!take('"')) return false;
    const char* start = p_;
    std::size_t decoded_at = std::string::npos;  // where this string starts in the buffer
    const char* copied_to = start;                // text before this is in the buffer already
    while (true) {
      skip_plain_bytes();
      if (p_ == end_) return false;
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        if (decoded_at == std::string::npos) {
          value = std::string_view(start, static_cast<std::size_t>(p_ - start));
        } else {
          // For a\nb the buffer got the a at the backslash and the newline from escape(), and gets
          // the b here. This string is the last one in the buffer, so the view from decoded_at to
          // the end is exactly its text.
          out_.unescaped_.append(copied_to, p_);
          value = std::string_view(out_.unescaped_).substr(decoded_at);
        }
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        const std::size_t length = utf8_length();
        if (length == 0) return false;
        p_ += length;
        continue;
      }
      // A backslash.
      if (decoded_at == std::string::npos) decoded_at = out_.unescaped_.size();
      // The run since the last escape has to go in before escape() appends its character, or the
      // two would swap places.
      out_.unescaped_.append(copied_to, p_);
      ++p_;
      if (!escape()) return false;
      copied_to = p_;
    }
  }

  // Takes exactly four hex digits, each shifting the earlier ones up: 00e9 gives 0xE9. On failure
  // p_ may have moved already, which does not matter because the whole answer is then declined.
  bool hex4(unsigned& value) {
    if (end_ - p_ < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *p_++;
      value <<= 4;
      if (c >= '0' && c <= '9') {
        value |= static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value |= static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        value |= static_cast<unsigned>(c - 'A' + 10);
      } else {
        return false;
      }
    }
    return true;
  }

  // After the backslash: the escaped character, appended as UTF-8.
  bool escape() {
    if (p_ == end_) return false;
    std::string& out = out_.unescaped_;
    switch (*p_++) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    unsigned cp = 0;
    if (!hex4(cp)) return false;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
      p_ += 2;
      unsigned low = 0;
      if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return false;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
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
    return true;
  }

  PlainAnswer& out_;
  const char* p_;
  const char* end_;
};

bool PlainAnswer::read(std::string_view text) {
  // From here on the views handed out by the previous read are no longer valid.
  fields_.clear();
  item_starts_.clear();
  found_.clear();
  unescaped_.clear();
  if (unescaped_.capacity() < text.size()) unescaped_.reserve(text.size());
  Reader reader(*this, text);
  const bool plain = reader.answer();
  // The closing mark lets item() measure the last item: starts 0 and 3 with five fields become 0,
  // 3, 5, so item(1) has two fields. A declined text gets the mark too, but the entries read
  // before the refusal stay in found_, so they count only when this returns true.
  item_starts_.push_back(fields_.size());
  return plain;
}

}  // namespace vemora

// SPDX-License-Identifier: BSD-3-Clause
// ADES XML records in one pass over the text, without a document tree: a
// stack of the open elements holds what their children gave so far, and an
// element's record is reported when it closes. Memory stays at the open
// elements and their fields however large the document; nesting deeper than
// any ADES file is refused, and nothing here recurses.
//
// What counts as well-formed, and the text of an element, follow pugixml
// with escapes and CDATA read (the parser the converter used before), so
// that documents read as they always did: an element's text is its first
// text node, a run of character data that is not only blanks or a CDATA
// section, with the five named and the numeric character references
// replaced. Beyond that, a document type declaration, text outside the root
// element, a second root element, any NUL byte and elements nested more
// than MAX_XML_DEPTH deep are refused.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/formats/ades_fields.h"

namespace vemora::ades_detail {
namespace {

// ADES documents nest five or six levels; anything near this is hostile.
constexpr std::size_t MAX_XML_DEPTH = 256;

enum CharClass : unsigned char { BLANK = 1, NAME_START = 2, NAME = 4 };

constexpr std::array<unsigned char, 256> CHAR_CLASSES = [] {
  std::array<unsigned char, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    const bool name_start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
    const bool name = name_start || (c >= '0' && c <= '9') || c == '-' || c == '.';
    classes[static_cast<std::size_t>(c)] =
        static_cast<unsigned char>((blank ? BLANK : 0) | (name_start ? NAME_START : 0) | (name ? NAME : 0));
  }
  return classes;
}();

inline bool has_class(char c, CharClass kind) { return (CHAR_CLASSES[static_cast<unsigned char>(c)] & kind) != 0; }
inline bool is_blank(char c) { return has_class(c, BLANK); }

std::string_view local_name(std::string_view name) {
  for (std::size_t i = name.size(); i > 0; --i) {
    if (name[i - 1] == ':') return name.substr(i);
  }
  return name;
}

// A code point as UTF-8 the way pugixml writes it, surrogates and values
// past U+10FFFF included.
void append_code_point(std::string& out, std::uint32_t c) {
  auto byte = [&out](std::uint32_t b) { out += static_cast<char>(static_cast<unsigned char>(b)); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | (c >> 6));
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | (c >> 12));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | (c >> 18));
    byte(0x80 | ((c >> 12) & 0x3F));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

// Character data with its references replaced. A reference that does not
// read stays as written; a number wraps at 32 bits, as pugixml reads it.
std::string decode_references(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  std::size_t i = 0;
  while (i < raw.size()) {
    const std::size_t amp = raw.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(raw.substr(i));
      break;
    }
    out.append(raw.substr(i, amp - i));
    i = amp + 1;
    const std::string_view rest = raw.substr(i);
    struct Named {
      std::string_view name;
      char c;
    };
    static constexpr Named NAMED[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    bool done = false;
    for (const Named& named : NAMED) {
      if (rest.substr(0, named.name.size()) == named.name) {
        out += named.c;
        i += named.name.size();
        done = true;
        break;
      }
    }
    if (done) continue;
    out += '&';
    if (rest.empty() || rest[0] != '#') continue;
    const bool hex = rest.size() > 1 && rest[1] == 'x';
    std::size_t k = hex ? 2 : 1;
    std::uint32_t value = 0;
    bool digits = false;
    for (; k < rest.size(); ++k) {
      const char c = rest[k];
      const unsigned lower = static_cast<unsigned char>(c) | 0x20u;
      if (c >= '0' && c <= '9') {
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(c - '0');
      } else if (hex && lower >= 'a' && lower <= 'f') {
        value = value * 16 + (lower - 'a' + 10);
      } else {
        break;
      }
      digits = true;
    }
    if (!digits || k == rest.size() || rest[k] != ';') continue;
    out.pop_back();
    append_code_point(out, value);
    i += k + 1;
  }
  // The text ends at a NUL, as the C string pugixml hands out does.
  const std::size_t nul = out.find('\0');
  if (nul != std::string::npos) out.resize(nul);
  return out;
}

// The first "<" or NUL at or after p, or end; a word at a time, since most
// text between tags is short.
const char* next_markup(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t ONES = 0x0101010101010101ULL;
    constexpr std::uint64_t HIGHS = 0x8080808080808080ULL;
    constexpr std::uint64_t LESS_THANS = ONES * '<';
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      const std::uint64_t lt = word ^ LESS_THANS;
      // The lowest byte flagged is the first zero byte of word or lt.
      const std::uint64_t flags = (((lt - ONES) & ~lt) | ((word - ONES) & ~word)) & HIGHS;
      if (flags != 0) return p + (std::countr_zero(flags) >> 3);
      p += 8;
    }
  }
  while (p < end && *p != '<' && *p != '\0') ++p;
  return p;
}

// Indentation runs eight blanks at a time.
const char* skip_blanks(const char* p, const char* end) {
  constexpr std::uint64_t SPACES = 0x2020202020202020ULL;
  while (true) {
    std::uint64_t word;
    if (end - p >= 8 && (std::memcpy(&word, p, 8), word == SPACES)) {
      p += 8;
    } else if (p < end && is_blank(*p)) {
      ++p;
    } else {
      return p;
    }
  }
}

// Field names repeat in every record; each is cleaned and looked up once.
// A name is known by its first eight bytes and its length (and, past eight
// bytes, by the rest of it); names point into the document, which outlives
// the reader.
class SlotCache {
 public:
  explicit SlotCache(const char* text_end) : text_end_(text_end) {}

  int find(std::string_view name) {
    const std::size_t n = name.size();
    if (n == 0 || text_end_ - name.data() < 8) return slot_for_name(name);
    std::uint64_t key;
    std::memcpy(&key, name.data(), 8);
    if (n < 8) key &= (std::uint64_t{1} << (8 * n)) - 1;
    // Two names to a set, so that two busy names that share a set do not
    // keep pushing each other out; a new name replaces the older one.
    const auto index = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 56);
    Entry* set = &entries_[2 * index];
    auto holds = [&](const Entry& entry) {
      return entry.size == n && entry.key == key && (n <= 8 || same_text(entry.name.substr(8), name.substr(8)));
    };
    if (holds(set[0])) return set[0].slot;
    if (holds(set[1])) return set[1].slot;
    Entry& entry = set[older_[index]];
    older_[index] ^= 1;
    entry = {key, n, name, slot_for_name(name)};
    return entry.slot;
  }

 private:
  struct Entry {
    std::uint64_t key = 0;
    std::size_t size = 0;  // 0: empty
    std::string_view name;
    int slot = -1;
  };
  const char* text_end_;
  std::array<Entry, 512> entries_{};
  std::array<unsigned char, 256> older_{};
};

// The name at a equals the n bytes at b, which stand before it in a text
// ending at end; names are short, so a word at a time.
inline bool same_name(const char* a, const char* b, std::size_t n, const char* end) {
  if (n <= 8 && end - a >= 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    const std::uint64_t mask = n == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
    return ((x ^ y) & mask) == 0;
  }
  return end - a >= static_cast<std::ptrdiff_t>(n) && same_text(std::string_view(a, n), std::string_view(b, n));
}

struct Frame {
  std::string_view name;           // as written, for matching the end tag
  std::size_t fields_begin = 0;    // where its children's fields start
  std::size_t records_before = 0;  // the records reported before it opened
  std::size_t decoded_begin = 0;   // the decoded texts made since it opened
  bool has_element_child = false;
  bool text_seen = false;
  bool text_decoded = false;
  std::size_t text_index = 0;  // of its own decoded text
  std::string_view text;       // trimmed
};

class XmlReader {
 public:
  XmlReader(std::string_view text, const XmlVisitor& on_record)
      : text_(text), on_record_(on_record), slots_(text.data() + text.size()) {}

  bool read() {
    const char* p = text_.data();
    const char* const end = p + text_.size();
    while (true) {
      p = character_data(p, end);
      if (p == nullptr) return false;
      if (p == end) return stack_.empty() && root_seen_;
      if (++p == end) return false;
      switch (*p) {
        case '/':
          p = end_tag(p + 1, end);
          break;
        case '!':
          p = bang(p, end);
          break;
        case '?':
          p = processing_instruction(p, end);
          break;
        default:
          p = has_class(*p, NAME_START) ? start_tag(p, end) : nullptr;
          break;
      }
      if (p == nullptr) return false;
    }
  }

 private:
  // The text from p to the next markup, which is returned (or end); none
  // when the text is refused. Only text that may be an element's first
  // text node, or stands outside the root, is looked at closely.
  const char* character_data(const char* p, const char* end) {
    const char* const start = p;
    const bool wanted = stack_.empty() || !stack_.back().text_seen;
    if (wanted) p = skip_blanks(p, end);
    const char* const markup = next_markup(p, end);
    if (markup < end && *markup == '\0') return nullptr;
    if (wanted && markup != p) {
      if (stack_.empty()) return nullptr;
      set_text(stack_.back(), std::string_view(start, static_cast<std::size_t>(markup - start)), true);
    }
    return markup;
  }

  void set_text(Frame& frame, std::string_view raw, bool references) {
    frame.text_seen = true;
    frame.text_index = decoded_.size();
    frame.text = text_value(raw, references);
    frame.text_decoded = decoded_.size() > frame.text_index;
  }

  // The trimmed text of a text node; one with references is decoded into
  // storage that lasts until the enclosing element closes.
  std::string_view text_value(std::string_view raw, bool references) {
    if (!references || std::find(raw.begin(), raw.end(), '&') == raw.end()) return trim_space(raw);
    decoded_.push_back(decode_references(raw));
    return trim_space(decoded_.back());
  }

  // "<!--", "<![CDATA[" and nothing else; p is at the "!".
  const char* bang(const char* p, const char* end) {
    const std::string_view rest(p, static_cast<std::size_t>(end - p));
    if (rest.substr(0, 3) == "!--") return past(rest.substr(3), "-->");
    if (rest.substr(0, 8) != "![CDATA[") return nullptr;
    const std::string_view body = rest.substr(8);
    const std::size_t stop = body.find("]]>");
    if (stop == std::string_view::npos || body.substr(0, stop).find('\0') != std::string_view::npos) return nullptr;
    if (!stack_.empty() && !stack_.back().text_seen) set_text(stack_.back(), body.substr(0, stop), false);
    return body.data() + stop + 3;
  }

  // p is at the "?"; the instruction needs a target.
  const char* processing_instruction(const char* p, const char* end) {
    const std::string_view rest(p + 1, static_cast<std::size_t>(end - p - 1));
    if (rest.empty() || !has_class(rest[0], NAME_START)) return nullptr;
    return past(rest, "?>");
  }

  // Past the terminator, which must come and must not be preceded by a NUL.
  static const char* past(std::string_view rest, std::string_view terminator) {
    const std::size_t stop = rest.find(terminator);
    if (stop == std::string_view::npos || rest.substr(0, stop).find('\0') != std::string_view::npos) return nullptr;
    return rest.data() + stop + terminator.size();
  }

  const char* start_tag(const char* p, const char* end) {
    const char* name_start = p;
    while (p < end && has_class(*p, NAME)) ++p;
    const std::string_view name(name_start, static_cast<std::size_t>(p - name_start));
    bool empty = false;
    while (true) {
      if (p == end) return nullptr;
      if (*p == '>') {
        ++p;
        break;
      }
      if (*p == '/') {
        if (p + 1 == end || p[1] != '>') return nullptr;
        p += 2;
        empty = true;
        break;
      }
      if (!is_blank(*p)) return nullptr;
      while (p < end && is_blank(*p)) ++p;
      if (p == end || !has_class(*p, NAME_START)) continue;
      while (p < end && has_class(*p, NAME)) ++p;
      while (p < end && is_blank(*p)) ++p;
      if (p == end || *p != '=') return nullptr;
      ++p;
      while (p < end && is_blank(*p)) ++p;
      if (p == end || (*p != '"' && *p != '\'')) return nullptr;
      const auto* close = static_cast<const char*>(std::memchr(p + 1, *p, static_cast<std::size_t>(end - p - 1)));
      if (close == nullptr || std::memchr(p + 1, '\0', static_cast<std::size_t>(close - p - 1)) != nullptr) {
        return nullptr;
      }
      p = close + 1;
      if (p < end && has_class(*p, NAME_START)) return nullptr;
    }
    if (stack_.empty()) {
      if (root_seen_) return nullptr;
      root_seen_ = true;
    } else {
      stack_.back().has_element_child = true;
    }
    if (stack_.size() == MAX_XML_DEPTH) return nullptr;
    if (empty) return p;
    if (!stack_.empty()) {
      if (const char* after = leaf(name, p, end)) return after;
    }
    Frame frame;
    frame.name = name;
    frame.fields_begin = fields_.size();
    frame.records_before = records_;
    frame.decoded_begin = decoded_.size();
    stack_.push_back(frame);
    return p;
  }

  // Most elements are "<name>text</name>": read at once, the text (if not
  // only blanks) is the element's field in its parent. None, and nothing
  // read, when the element is not that simple.
  const char* leaf(std::string_view name, const char* p, const char* end) {
    const char* const markup = next_markup(p, end);
    if (static_cast<std::size_t>(end - markup) < name.size() + 3 || markup[0] != '<' || markup[1] != '/' ||
        !same_name(markup + 2, name.data(), name.size(), end) || markup[2 + name.size()] != '>') {
      return nullptr;
    }
    const std::string_view raw(p, static_cast<std::size_t>(markup - p));
    if (skip_blanks(p, markup) != markup) {
      const std::string_view value = text_value(raw, true);
      if (!value.empty()) {
        const std::string_view field = local_name(name);
        fields_.push_back({field, value, slots_.find(field)});
      }
    }
    return markup + 3 + name.size();
  }

  // p is past "</"; the name must be the open element's.
  const char* end_tag(const char* p, const char* end) {
    if (stack_.empty()) return nullptr;
    const std::string_view name = stack_.back().name;
    if (!same_name(p, name.data(), name.size(), end)) {
      return nullptr;
    }
    p += name.size();
    if (p < end && has_class(*p, NAME)) return nullptr;
    while (p < end && is_blank(*p)) ++p;
    if (p == end || *p != '>') return nullptr;
    close_element();
    return p + 1;
  }

  void close_element() {
    Frame frame = stack_.back();
    stack_.pop_back();
    if (frame.has_element_child) report_if_record(frame);
    fields_.resize(frame.fields_begin);
    // The texts decoded inside the element are no longer needed, save its own.
    if (decoded_.size() > frame.decoded_begin) {
      std::string own;
      if (frame.text_decoded) own = std::move(decoded_[frame.text_index]);
      decoded_.resize(frame.decoded_begin);
      if (frame.text_decoded) {
        decoded_.push_back(std::move(own));
        frame.text = trim_space(decoded_.back());
      }
    }
    if (!stack_.empty() && !frame.text.empty()) {
      const std::string_view field = local_name(frame.name);
      fields_.push_back({field, frame.text, slots_.find(field)});
    }
  }

  void report_if_record(const Frame& frame) {
    const std::span<const FieldView> fields(fields_.data() + frame.fields_begin, fields_.size() - frame.fields_begin);
    bool time = false, ra = false, dec = false;
    for (const FieldView& field : fields) {
      time = time || field.slot == SLOT_OBSTIME;
      ra = ra || field.slot == SLOT_RA;
      dec = dec || field.slot == SLOT_DEC;
    }
    if (!time || !ra || !dec) return;
    on_record_(fields, frame.records_before);
    ++records_;
  }

  std::string_view text_;
  const XmlVisitor& on_record_;
  std::vector<Frame> stack_;
  std::vector<FieldView> fields_;
  std::deque<std::string> decoded_;
  SlotCache slots_;
  std::size_t records_ = 0;
  bool root_seen_ = false;
};

}  // namespace

bool visit_xml_records(std::string_view text, const XmlVisitor& on_record) {
  text = trim_space(text);
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text = trim_space(text.substr(3));
  if (text.empty() || text.front() != '<') return false;
  return XmlReader(text, on_record).read();
}

}  // namespace vemora::ades_detail

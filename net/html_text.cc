// SPDX-License-Identifier: BSD-3-Clause
#include "net/html_text.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/ascii_text.h"
#include "base/utf8.h"
#include "net/html_scan.h"

namespace vemora::net {
namespace {

// Turns HTML into plain text by a chain of whole-string passes, each building a new string for the
// next. Markup goes first, through the scanner's replacement callback with a choice of tag style;
// entity decoding follows, so "&lt;b&gt;" ends up as the visible text "<b>" and is not stripped as
// a tag. No-break spaces are replaced after decoding, because "&nbsp;" only becomes one there. The
// line-based variant first narrows the page to its "pre" contents and finally splits the result.
// The functions share nothing but constant tables.
struct NamedEntity {
  std::string_view name;
  std::string_view text;
};

// Must be sorted by name in byte order with no duplicates, since the lookup is a binary search.
// Names carry neither '&' nor ';'.
constexpr NamedEntity NAMED_ENTITIES[] = {
#include "net/html_entities_table.inc"
};

// Bounds the name scan, so a long run of letters after a stray '&' is not walked to its end.
constexpr std::size_t LONGEST_ENTITY_NAME = 32;

// Browsers read references to the C1 controls as the windows-1252 characters
// that old pages meant by them.
constexpr std::array<char32_t, 32> C1_REPLACEMENTS{
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

char32_t numeric_code_point(std::uint32_t value, bool overflow) {
  if (overflow || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
  // For example, "&#150;" is 0x96, index 22, and yields U+2013.
  if (value >= 0x80 && value <= 0x9F) return C1_REPLACEMENTS[value - 0x80];
  return static_cast<char32_t>(value);
}

// Decodes the reference starting with '&' at `amp`; returns the bytes used,
// 0 when there is none.
std::size_t decode_reference(std::string_view text, std::size_t amp, std::string& out) {
  std::size_t i = amp + 1;
  if (i < text.size() && text[i] == '#') {
    ++i;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const std::size_t digits_start = i;
    std::uint32_t value = 0;
    bool overflow = false;
    while (i < text.size()) {
      const auto c = static_cast<unsigned char>(text[i]);
      int d;
      if (c >= '0' && c <= '9') {
        d = c - '0';
      } else if (hex && c >= 'a' && c <= 'f') {
        d = c - 'a' + 10;
      } else if (hex && c >= 'A' && c <= 'F') {
        d = c - 'A' + 10;
      } else {
        break;
      }
      // Before each step value is at most 0x10FFFF, so times 16 plus 15 still fits in 32 bits.
      // After overflow the remaining digits are still consumed, so the whole reference becomes a
      // single U+FFFD.
      if (!overflow) {
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
        if (value > 0x10FFFF) overflow = true;
      }
      ++i;
    }
    // "&#;" and "&#x" have no digits. Nothing has been appended yet, so the caller can keep them
    // as written.
    if (i == digits_start) return 0;
    // The semicolon is optional here, unlike for named references: "&#65 " gives "A ".
    if (i < text.size() && text[i] == ';') ++i;
    utf8_append(out, numeric_code_point(value, overflow));
    return i - amp;
  }
  const std::size_t name_start = i;
  while (i < text.size() && i - name_start <= LONGEST_ENTITY_NAME && ascii::is_alnum(text[i])) ++i;
  if (i == name_start || i >= text.size() || text[i] != ';') return 0;
  std::string_view replacement = html_named_entity(text.substr(name_start, i - name_start));
  if (replacement.empty()) return 0;
  out.append(replacement);
  // i stands on the ';', which counts as used: "&amp;" at 0 stops at i = 4 and returns 5.
  return i + 1 - amp;
}

std::string replace_nbsp(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both bytes must match, as A0 alone can end another character, such as C3 A0.
    if (text[i] == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
      out += ' ';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

enum class TagStyle { kPreserved, kSourceLines, kStrip };

bool is_block_close(const HtmlPiece& tag, TagStyle style) {
  // Only a bare closing tag ("</p>", "</td >") counts.
  if (!tag.closing || !tag.bare) return false;
  if (style == TagStyle::kPreserved) {
    if (tag.name.size() == 2 && ascii::to_lower(tag.name[0]) == 'h' && ascii::is_digit(tag.name[1])) return true;
    return tag.is("p") || tag.is("div") || tag.is("tr") || tag.is("li") || tag.is("pre") || tag.is("td") ||
           tag.is("th");
  }
  // Without td and th, the cells of a table row stay on one line.
  return tag.is("p") || tag.is("tr") || tag.is("div") || tag.is("li") || tag.is("table");
}

// Comments and other markup count as tags here; preserved text drops script
// and style elements whole, the other two styles keep their contents.
std::string convert_tags(std::string_view html, TagStyle style) {
  // The returned views point to string literals, so they outlive the callback.
  return replace_html_markup(html, style == TagStyle::kPreserved, [style](const HtmlPiece& piece) -> std::string_view {
    if (piece.kind == HtmlPiece::Kind::kRawElement) return "\n";
    if (style != TagStyle::kStrip && piece.kind == HtmlPiece::Kind::kTag) {
      if (!piece.closing && piece.is("br")) return "\n";
      if (is_block_close(piece, style)) return "\n";
    }
    return style == TagStyle::kSourceLines ? " " : "";
  });
}

// Rejects longer names: in "<prefix>" an 'f' follows "pre". pos must not lie past the end of
// lowered, or compare throws.
bool name_at(std::string_view lowered, std::size_t pos, std::string_view name) {
  if (lowered.compare(pos, name.size(), name) != 0) return false;
  const std::size_t end = pos + name.size();
  return end >= lowered.size() || !ascii::is_alnum(lowered[end]);
}

std::string pre_contents(std::string_view html) {
  // Offsets found in the lowered copy are used on html, so both must have the same length.
  const std::string lowered = ascii::lower(html);
  std::string joined;
  bool any = false;
  std::size_t pos = 0;
  while (true) {
    std::size_t open = lowered.find("<pre", pos);
    while (open != std::string::npos && !name_at(lowered, open + 1, "pre")) open = lowered.find("<pre", open + 1);
    if (open == std::string::npos) break;
    const std::size_t open_gt = lowered.find('>', open);
    if (open_gt == std::string::npos) break;
    const std::size_t close = lowered.find("</pre>", open_gt + 1);
    // An unclosed "pre" ends the search; blocks already collected are kept.
    if (close == std::string::npos) break;
    // A flag rather than a test for empty text, because the first block may itself be empty.
    if (any) joined += '\n';
    joined.append(html.substr(open_gt + 1, close - open_gt - 1));
    any = true;
    pos = close + 6;
  }
  // Without one complete "pre" element the whole page is used.
  return any ? joined : std::string(html);
}

}  // namespace

std::string_view html_named_entity(std::string_view name) {
  const auto* begin = std::begin(NAMED_ENTITIES);
  const auto* end = std::end(NAMED_ENTITIES);
  // Matching is case-sensitive, and lower_bound may land on a neighbour, hence the equality check
  // below.
  const auto* it = std::lower_bound(begin, end, name, [](const NamedEntity& e, std::string_view n) { return e.name < n; });
  if (it == end || it->name != name) return {};
  return it->text;
}

// Decoded output is never scanned again, so "&amp;lt;" becomes "&lt;" and not "<".
std::string decode_html_entities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, amp - i));
    const std::size_t used = decode_reference(text, amp, out);
    // Only the '&' is passed over, so a reference right behind it is still found: "&&amp;" gives
    // "&&".
    if (used == 0) {
      out += '&';
      i = amp + 1;
    } else {
      i = amp + used;
    }
  }
  return out;
}

std::string strip_html_tags(std::string_view html) { return decode_html_entities(convert_tags(html, TagStyle::kStrip)); }

std::string html_to_preserved_text(std::string_view html) {
  return replace_nbsp(decode_html_entities(convert_tags(html, TagStyle::kPreserved)));
}

std::vector<std::string> strip_html_to_lines(std::string_view html) {
  std::string text = replace_nbsp(decode_html_entities(convert_tags(pre_contents(html), TagStyle::kSourceLines)));
  return split_lines(text);
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || text[i] == '\r') {
      lines.emplace_back(text.substr(start, i - start));
      // Skips the second half of "\r\n", which would otherwise add an empty line. Blank lines in
      // the text are kept.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace vemora::net

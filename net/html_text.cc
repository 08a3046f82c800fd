// SPDX-License-Identifier: BSD-3-Clause
#include "net/html_text.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/utf8.h"

namespace vemora::net {
namespace {

struct NamedEntity {
  std::string_view name;
  std::string_view text;
};

constexpr NamedEntity NAMED_ENTITIES[] = {
#include "net/html_entities_table.inc"
};

constexpr std::size_t LONGEST_ENTITY_NAME = 32;

// Browsers read references to the C1 controls as the windows-1252 characters
// that old pages meant by them.
constexpr std::array<char32_t, 32> C1_REPLACEMENTS{
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

bool is_alnum(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

char32_t numeric_code_point(std::uint32_t value, bool overflow) {
  if (overflow || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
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
      if (!overflow) {
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
        if (value > 0x10FFFF) overflow = true;
      }
      ++i;
    }
    if (i == digits_start) return 0;
    if (i < text.size() && text[i] == ';') ++i;
    utf8_append(out, numeric_code_point(value, overflow));
    return i - amp;
  }
  const std::size_t name_start = i;
  while (i < text.size() && i - name_start <= LONGEST_ENTITY_NAME && is_alnum(static_cast<unsigned char>(text[i]))) ++i;
  if (i == name_start || i >= text.size() || text[i] != ';') return 0;
  std::string_view replacement = html_named_entity(text.substr(name_start, i - name_start));
  if (replacement.empty()) return 0;
  out.append(replacement);
  return i + 1 - amp;
}

std::string replace_nbsp(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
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

bool name_at(std::string_view lowered, std::size_t pos, std::string_view name) {
  if (lowered.compare(pos, name.size(), name) != 0) return false;
  const std::size_t end = pos + name.size();
  return end >= lowered.size() || !is_alnum(static_cast<unsigned char>(lowered[end]));
}

bool is_block_close(std::string_view lowered, std::size_t name_pos, TagStyle style) {
  // Only a bare closing tag ("</p>", "</td >") counts.
  std::size_t end = name_pos;
  while (end < lowered.size() && is_alnum(static_cast<unsigned char>(lowered[end]))) ++end;
  std::size_t k = end;
  while (k < lowered.size() && is_space(lowered[k])) ++k;
  if (k >= lowered.size() || lowered[k] != '>') return false;
  std::string_view name = lowered.substr(name_pos, end - name_pos);
  if (style == TagStyle::kPreserved) {
    if (name.size() == 2 && name[0] == 'h' && name[1] >= '0' && name[1] <= '9') return true;
    return name == "p" || name == "div" || name == "tr" || name == "li" || name == "pre" || name == "td" ||
           name == "th";
  }
  return name == "p" || name == "tr" || name == "div" || name == "li" || name == "table";
}

// One pass over the markup. A tag is "<" up to the next ">" with at least one
// character between; a "<" with no ">" after it is text. The position of the
// next ">" only moves forward, which keeps the pass linear.
std::string convert_tags(std::string_view html, TagStyle style) {
  const std::string lowered = lower_ascii(html);
  std::string out;
  out.reserve(html.size());
  std::size_t next_gt = 0;
  // Once a search for "</script" or "</style" fails, none exists further on.
  bool no_script_close = false, no_style_close = false;
  std::size_t i = 0;
  while (i < html.size()) {
    const std::size_t lt = html.find('<', i);
    if (lt == std::string_view::npos) {
      out.append(html.substr(i));
      break;
    }
    out.append(html.substr(i, lt - i));
    if (next_gt != std::string_view::npos && next_gt <= lt) next_gt = html.find('>', lt + 1);
    if (next_gt == std::string_view::npos || next_gt == lt + 1) {
      out += '<';
      i = lt + 1;
      continue;
    }
    const std::size_t tag_end = next_gt + 1;
    std::string_view replacement = style == TagStyle::kSourceLines ? " " : "";
    const bool closing = lowered[lt + 1] == '/';
    const std::size_t name_pos = lt + (closing ? 2 : 1);
    if (!closing && style == TagStyle::kPreserved &&
        (name_at(lowered, name_pos, "script") || name_at(lowered, name_pos, "style"))) {
      const bool script = name_at(lowered, name_pos, "script");
      bool& none_left = script ? no_script_close : no_style_close;
      const std::size_t close = none_left ? std::string::npos : lowered.find(script ? "</script" : "</style", tag_end);
      if (close == std::string::npos) {
        none_left = true;
      } else {
        const std::size_t close_gt = lowered.find('>', close);
        if (close_gt != std::string::npos) {
          out += '\n';
          i = close_gt + 1;
          continue;
        }
        none_left = true;
      }
    }
    if (style != TagStyle::kStrip) {
      if (!closing && name_at(lowered, name_pos, "br")) {
        replacement = "\n";
      } else if (closing && is_block_close(lowered, name_pos, style)) {
        replacement = "\n";
      }
    }
    out.append(replacement);
    i = tag_end;
  }
  return out;
}

std::string pre_contents(std::string_view html) {
  const std::string lowered = lower_ascii(html);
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
    if (close == std::string::npos) break;
    if (any) joined += '\n';
    joined.append(html.substr(open_gt + 1, close - open_gt - 1));
    any = true;
    pos = close + 6;
  }
  return any ? joined : std::string(html);
}

}  // namespace

std::string_view html_named_entity(std::string_view name) {
  const auto* begin = std::begin(NAMED_ENTITIES);
  const auto* end = std::end(NAMED_ENTITIES);
  const auto* it = std::lower_bound(begin, end, name, [](const NamedEntity& e, std::string_view n) { return e.name < n; });
  if (it == end || it->name != name) return {};
  return it->text;
}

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
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace vemora::net

// SPDX-License-Identifier: BSD-3-Clause
#include "sources/mpc_page_text.h"

#include <re2/re2.h>

#include <algorithm>

#include "base/ascii_text.h"
#include "net/html_scan.h"
#include "sources/mpc_site.h"

namespace vemora {
namespace {

// Turns raw HTML and loose text into lines, table cells, labels, word sets and days that can be
// compared as plain strings. strip_tags is the centre: it replaces markup, decodes entities, cuts
// the result into lines and collapses the blanks of each. html_cells runs it on the slices that
// elements finds, while html_table_rows returns the slices raw, as views that stay valid only as
// long as the page text does. The token, day and station code functions work on text and do not
// look for markup.
constexpr std::string_view NBSP = "\xC2\xA0";

using ascii::is_alnum;
using ascii::is_space;
bool is_upper_or_digit(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool name_char(unsigned char c) { return is_alnum(c) || c == '-' || c == '_' || c == ':'; }

// A br breaks the line in either form, the block tags only when they close, so that "<p>a</p>"
// yields one break and not two. The last test takes h1 to h6 but not hr, whose second character is
// no digit.
bool line_break_tag(const net::HtmlPiece& tag) {
  if (tag.is("br")) return true;
  if (!tag.closing) return false;
  if (tag.is("p") || tag.is("div") || tag.is("tr") || tag.is("li") || tag.is("td") || tag.is("th")) return true;
  return tag.name.size() == 2 && ascii::to_lower(tag.name[0]) == 'h' && ascii::is_digit(tag.name[1]);
}

std::string replace_nbsp(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // substr shortens itself at the end of the text, so a lone first byte there compares unequal
    // and is copied as it is.
    if (text.substr(i, 2) == NBSP) {
      out += ' ';
      i += 2;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// The contents of every <tag ...>...</tag> element, any case, nested ones not
// paired: the first closing tag ends the element, as a lazy match would. The
// next closing tag of each name is cached so that the scan stays linear.
std::vector<std::string_view> elements(std::string_view html, std::initializer_list<std::string_view> names) {
  constexpr std::size_t NONE = std::string::npos;
  std::vector<std::string_view> out;
  // The lower-case copy has the same length as html, byte for byte, so positions found in it can
  // be used to cut html itself.
  std::string low(html.size(), '\0');
  std::transform(html.begin(), html.end(), low.begin(), ascii::to_lower);
  std::vector<std::string> closings;
  for (std::string_view n : names) closings.push_back("</" + std::string(n) + ">");
  std::vector<std::size_t> next_close(closings.size(), 0);
  std::vector<bool> exhausted(closings.size(), false);
  std::size_t pos = 0;
  while (pos < low.size()) {
    std::size_t lt = low.find('<', pos);
    if (lt == NONE) break;
    std::size_t name_end = lt + 1;
    while (name_end < low.size() && is_alnum(low[name_end])) ++name_end;
    std::string_view name(low.data() + lt + 1, name_end - lt - 1);
    bool wanted = std::find(names.begin(), names.end(), name) != names.end();
    // A closing tag has an empty name here, because '/' ends the run at once, and is skipped. The
    // name_char test rejects longer names such as "tr-x".
    if (!wanted || name_end >= low.size() || name_char(static_cast<unsigned char>(low[name_end]))) {
      pos = lt + 1;
      continue;
    }
    std::size_t gt = low.find('>', name_end);
    if (gt == NONE) break;
    std::size_t content = gt + 1;
    std::size_t close = NONE, close_len = 0;
    for (std::size_t i = 0; i < closings.size(); ++i) {
      if (exhausted[i]) continue;
      // A cached position at or after content is still the next one. Content only moves forward,
      // so a name once exhausted stays so.
      if (next_close[i] < content) {
        next_close[i] = low.find(closings[i], content);
        if (next_close[i] == NONE) {
          exhausted[i] = true;
          continue;
        }
      }
      // The nearest closing tag of any wanted name ends the element: with td and th, a "</th>"
      // also ends an open td.
      if (next_close[i] < close) {
        close = next_close[i];
        close_len = closings[i].size();
      }
    }
    // No closing tag is left for this or any later element, so an unclosed last one is dropped.
    if (close == NONE) break;
    out.push_back(html.substr(content, close - content));
    pos = close + close_len;
  }
  return out;
}

}  // namespace

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      out.emplace_back(text.substr(start, i - start));
      // A CR LF pair is one break; without this step it would add an empty line.
      if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  // The end of the text counts as a break, so "a\n" would leave an empty last line. Just one is
  // removed: "a\n\n" still gives "a" and an empty line.
  if (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

std::string normalize_space(std::string_view value) {
  std::string text = replace_nbsp(value);
  std::string out;
  out.reserve(text.size());
  bool pending = false;
  for (char c : text) {
    if (is_space(c)) {
      // The blank is owed until another character comes, so neither leading nor trailing ones are
      // written.
      pending = !out.empty();
      continue;
    }
    if (pending) out += ' ';
    pending = false;
    out += c;
  }
  return out;
}

std::string strip_tags(std::string_view value) {
  // Every tag, comment and script or style element becomes a blank, so that
  // cells never glue their words together; line-breaking tags end the line.
  const std::string raw = net::replace_html_markup(value, true, [](const net::HtmlPiece& piece) -> std::string_view {
    return piece.kind == net::HtmlPiece::Kind::kTag && line_break_tag(piece) ? "\n" : " ";
  });
  // Decoding must follow the removal of markup: an escaped "&lt;td&gt;" is text and would
  // otherwise be taken for a tag.
  std::string decoded = decode_html_entities(raw);
  std::string out;
  for (const std::string& line : split_lines(decoded)) {
    std::string collapsed = normalize_space(line);
    if (collapsed.empty()) continue;
    if (!out.empty()) out += '\n';
    out += collapsed;
  }
  return out;
}

std::vector<std::string_view> html_table_rows(std::string_view page_html) { return elements(page_html, {"tr"}); }

// An empty cell stays as an empty string, so the positions of the columns hold.
std::vector<std::string> html_cells(std::string_view row_html) {
  std::vector<std::string> out;
  for (std::string_view cell : elements(row_html, {"td", "th"})) out.push_back(strip_tags(cell));
  return out;
}

// Each run of other characters becomes one blank, with none at the ends: "Discovery-Date:" gives
// "discovery date".
std::string normalize_label(std::string_view value) {
  std::string out;
  bool pending = false;
  for (char c : value) {
    char l = ascii::to_lower(c);
    if (!is_alnum(l)) {
      pending = true;
      continue;
    }
    if (pending && !out.empty()) out += ' ';
    pending = false;
    out += l;
  }
  return out;
}

namespace {

std::set<std::string> token_runs(std::string_view value, std::size_t min_length,
                                 std::initializer_list<std::string_view> stop_words) {
  std::set<std::string> out;
  std::string run;
  auto flush = [&] {
    // The run is already in lower case, so the stop words must be written that way too.
    if (run.size() >= min_length && std::find(stop_words.begin(), stop_words.end(), run) == stop_words.end()) {
      out.insert(run);
    }
    run.clear();
  };
  for (char c : value) {
    char l = ascii::to_lower(c);
    if (is_alnum(l)) {
      run += l;
    } else {
      flush();
    }
  }
  flush();
  return out;
}

}  // namespace

std::set<std::string> normalize_tokens(std::string_view value) {
  return token_runs(value, 3,
                    {"and", "mpc", "the", "und", "minor", "center", "planet", "survey", "project", "station",
                     "observatory", "observatorium"});
}

// Two letters are enough here, so "Li" counts while a single initial does not. Place words such as
// "observatory" are kept, unlike in normalize_tokens.
std::set<std::string> normalize_person_tokens(std::string_view value) {
  return token_runs(value, 2,
                    {"and", "the", "und", "survey", "measurer", "observer", "measurers", "observers",
                     "collaboration"});
}

std::string date_prefix(std::string_view value) {
  static const RE2 obs80(R"(((?:18|19|20)\d{2})\s+(\d{2})\s+(\d{2})(?:\.|\s|$))");
  static const RE2 plain(R"(((?:18|19|20)\d{2})[-/ ](\d{2})[-/ ](\d{2}))");
  std::string text(ascii::trim_space(value));
  std::string y, m, d;
  // The day may stand anywhere in the text. "2014 10 17.30902" and "2014/10/17" both give
  // "2014-10-17"; month and day are not checked for range.
  if (RE2::PartialMatch(text, obs80, &y, &m, &d) || RE2::PartialMatch(text, plain, &y, &m, &d)) {
    return y + "-" + m + "-" + d;
  }
  return {};
}

std::string mpc_observation_day_from_text(std::string_view value) {
  static const RE2 pattern(R"(((?:18|19|20)\d{2})\s+(\d{2})\s+(\d{2})\.\d)");
  std::string y, m, d;
  if (RE2::PartialMatch(re2::StringPiece(value.data(), value.size()), pattern, &y, &m, &d)) {
    return y + "-" + m + "-" + d;
  }
  return {};
}

std::vector<std::string> _station_code_options(std::string_view value) {
  std::vector<std::string> out;
  std::string part;
  auto flush = [&] {
    // Parts of another length are dropped whole, repeats are skipped and the text order is kept:
    // "g96, 703/G96" gives G96 and 703.
    if (part.size() == 3 && std::all_of(part.begin(), part.end(), [](char c) {
          return is_upper_or_digit(static_cast<unsigned char>(c));
        }) && std::find(out.begin(), out.end(), part) == out.end()) {
      out.push_back(part);
    }
    part.clear();
  };
  for (char c : ascii::upper(value)) {
    if (c == ',' || c == '/' || c == '|' || c == ';' || is_space(c)) {
      flush();
    } else {
      part += c;
    }
  }
  flush();
  return out;
}

}  // namespace vemora

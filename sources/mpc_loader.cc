// SPDX-License-Identifier: BSD-3-Clause
#include "sources/mpc_loader.h"

#include <algorithm>
#include <array>
#include <set>

#include "base/ascii_text.h"
#include "base/service_urls.h"
#include "engine/formats/designation.h"
#include "net/html_text.h"
#include "net/http.h"
#include "sources/mpc_site.h"
#include "sources/neocp.h"

namespace vemora {
namespace {

using ascii::is_alnum;
using ascii::is_alpha;
using ascii::is_digit;
using ascii::is_space;
using ascii::trim_space;

// The tokens are views into s, so the text behind s must outlive them. Leading, trailing and
// repeated blanks give no empty tokens.
std::vector<std::string_view> split_ws(std::string_view s) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_space(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !is_space(s[i])) ++i;
    if (i > start) tokens.push_back(s.substr(start, i - start));
  }
  return tokens;
}

// A run of the characters accepted by `ok`, between `min` and `max` long,
// at `pos`; returns its end or npos.
template <typename Pred>
std::size_t take_run(std::string_view s, std::size_t pos, std::size_t min, std::size_t max, Pred ok) {
  std::size_t i = pos;
  while (i < s.size() && ok(s[i])) ++i;
  const std::size_t n = i - pos;
  // A run that is too long fails instead of being cut: 21 accepted characters with max 20 give
  // npos.
  return n >= min && n <= max ? i : std::string_view::npos;
}

std::size_t skip_ws(std::string_view s, std::size_t pos, bool required) {
  std::size_t i = pos;
  while (i < s.size() && is_space(s[i])) ++i;
  // When blanks are required, finding none is a failure; otherwise the position comes back
  // unchanged.
  return required && i == pos ? std::string_view::npos : i;
}

bool is_year_1800_2099(std::string_view s) {
  return s.size() == 4 && std::all_of(s.begin(), s.end(), is_digit) &&
         (s.substr(0, 2) == "18" || s.substr(0, 2) == "19" || s.substr(0, 2) == "20");
}

// Characters of the note that stands before the year in an observation's
// date field; notes include punctuation such as "[" or "|".
bool is_note_char(char c) { return c > ' ' && c < 127 && c != '<' && c != '>'; }

// Checks just the start of a trimmed line: an identifier, a token for note and year, a two-digit
// month, and a day with at least one decimal. "K24A01B C2024 01 05.123" passes whatever follows.
// The second token is not checked for a year here; _looks_like_obs80_line does that.
bool obs80_text_line(std::string_view line) {
  auto token_char = [](char c) { return is_alnum(c) || c == '~' || c == '_' || c == '\\' || c == '-'; };
  std::size_t i = take_run(line, 0, 1, 20, token_char);
  // The npos test has to come before skip_ws, since the result is used as a position in the line.
  if (i == std::string_view::npos || (i = skip_ws(line, i, true)) == std::string_view::npos) return false;
  i = take_run(line, i, 1, 10, [&](char c) { return token_char(c) || is_note_char(c); });
  if (i == std::string_view::npos || (i = skip_ws(line, i, true)) == std::string_view::npos) return false;
  i = take_run(line, i, 2, 2, is_digit);
  if (i == std::string_view::npos || (i = skip_ws(line, i, true)) == std::string_view::npos) return false;
  // The length test comes first and covers the four characters read after it, such as "05.1".
  if (i + 4 > line.size() || !is_digit(line[i]) || !is_digit(line[i + 1]) || line[i + 2] != '.' || !is_digit(line[i + 3]))
    return false;
  return true;
}

std::string resolve_url(std::string_view href, std::string_view base) {
  const std::string lowered = ascii::lower(href);
  if (lowered.rfind("http://", 0) == 0 || lowered.rfind("https://", 0) == 0) return std::string(href);
  const std::size_t scheme_end = base.find("://");
  if (scheme_end == std::string_view::npos) return std::string(href);
  // Only the scheme and its colon are taken from the base, as the link brings its own slashes and
  // host.
  if (href.substr(0, 2) == "//") return std::string(base.substr(0, scheme_end + 1)) + std::string(href);
  // Without a path, query or fragment the search gives npos, and min turns that into the end of
  // the base.
  const std::size_t host_end = std::min(base.find_first_of("/?#", scheme_end + 3), base.size());
  if (!href.empty() && href[0] == '/') return std::string(base.substr(0, host_end)) + std::string(href);
  const std::size_t query = std::min(base.find_first_of("?#", host_end), base.size());
  std::string_view path = base.substr(0, query);
  if (!href.empty() && href[0] == '?') return std::string(path) + std::string(href);
  const std::size_t last_slash = path.rfind('/');
  // In a base without a path the last slash found belongs to "://", which lies before host_end;
  // the directory is then the root of the host.
  std::string dir = last_slash == std::string_view::npos || last_slash < host_end
                        ? std::string(base.substr(0, host_end)) + "/"
                        : std::string(path.substr(0, last_slash + 1));
  while (href.substr(0, 2) == "./") href.remove_prefix(2);
  while (href.substr(0, 3) == "../") {
    href.remove_prefix(3);
    // At the root there is nothing left to remove, so surplus "../" steps are dropped and the host
    // stays intact.
    if (dir.size() > host_end + 1) {
      dir.pop_back();
      dir.erase(dir.rfind('/') + 1);
    }
  }
  return dir + std::string(href);
}

// Makes link labels comparable: text broken over several lines or indented becomes one lowercase
// phrase with single spaces and none at the ends.
std::string collapse_ws_lower(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (is_space(c)) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += ascii::to_lower(c);
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Recognizes forms such as "C/2023 A3": a letter A, C, P or D, a slash, a year, at least one
// blank, then a letter followed by a digit. Blanks around the slash are allowed, and text after
// the digit is not looked at.
bool starts_with_comet_designation(std::string_view s) {
  std::size_t i = 0;
  if (s.empty()) return false;
  const char c = ascii::to_upper(s[0]);
  if (c != 'A' && c != 'C' && c != 'P' && c != 'D') return false;
  i = skip_ws(s, 1, false);
  if (i >= s.size() || s[i] != '/') return false;
  i = skip_ws(s, i + 1, false);
  if (i + 4 > s.size() || !is_year_1800_2099(s.substr(i, 4))) return false;
  i = skip_ws(s, i + 4, true);
  if (i == std::string_view::npos || i + 1 >= s.size() || !is_alpha(s[i]) || !is_digit(s[i + 1])) return false;
  return true;
}

struct MonthName {
  std::string_view name;
  unsigned number;
};
// Full names in capitals; the lookup converts the month it found to upper case before comparing.
constexpr std::array<MonthName, 12> MPEC_MONTHS{{{"JANUARY", 1},
                                                 {"FEBRUARY", 2},
                                                 {"MARCH", 3},
                                                 {"APRIL", 4},
                                                 {"MAY", 5},
                                                 {"JUNE", 6},
                                                 {"JULY", 7},
                                                 {"AUGUST", 8},
                                                 {"SEPTEMBER", 9},
                                                 {"OCTOBER", 10},
                                                 {"NOVEMBER", 11},
                                                 {"DECEMBER", 12}}};

// Does no checking of its own: callers pass digits only, at most four of them, which an int holds
// easily.
int number(std::string_view digits) {
  int v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

// "Issued" ws year ws month ws day "," ws? hh ":" mm ws? "UT"; the parts
// found, or false when the text after this "Issued" does not have that shape.
struct IssueParts {
  std::string_view year, month, day, hour, minute;
};
// Fills p while it advances, so after false it may hold parts of a failed attempt; read it only
// after true. The parts are views into s. " 2024 January 5, 17:03 UT" gives 2024, January, 5, 17
// and 03. Only the shape is checked here; the ranges and the month's name are left to the caller.
bool parse_issue_at(std::string_view s, std::size_t i, IssueParts& p) {
  if ((i = skip_ws(s, i, true)) == std::string_view::npos) return false;
  if (i + 4 > s.size() || !is_year_1800_2099(s.substr(i, 4))) return false;
  p.year = s.substr(i, 4);
  if ((i = skip_ws(s, i + 4, true)) == std::string_view::npos) return false;
  std::size_t e = take_run(s, i, 1, 64, is_alpha);
  if (e == std::string_view::npos) return false;
  p.month = s.substr(i, e - i);
  if ((i = skip_ws(s, e, true)) == std::string_view::npos) return false;
  e = take_run(s, i, 1, 2, is_digit);
  if (e == std::string_view::npos || e >= s.size() || s[e] != ',') return false;
  p.day = s.substr(i, e - i);
  i = skip_ws(s, e + 1, false);
  e = take_run(s, i, 1, 2, is_digit);
  if (e == std::string_view::npos || e >= s.size() || s[e] != ':') return false;
  p.hour = s.substr(i, e - i);
  // Minutes need exactly this room for two digits after the colon, while day and hour may have one
  // or two.
  if (e + 3 > s.size() || !is_digit(s[e + 1]) || !is_digit(s[e + 2])) return false;
  p.minute = s.substr(e + 1, 2);
  i = skip_ws(s, e + 3, false);
  return i + 2 <= s.size() && ascii::to_upper(s[i]) == 'U' && ascii::to_upper(s[i + 1]) == 'T';
}

}  // namespace

// Joins the words with single spaces, so "  2024   AB1 " becomes "2024 AB1"; blank input gives an
// empty string.
std::string _normalize_object_identifier(std::string_view value) {
  std::string out;
  for (auto token : split_ws(value)) {
    if (!out.empty()) out += ' ';
    out.append(token);
  }
  return out;
}

// Observation files may come from FTP servers too. The error names the
// address asked for, not where a redirect led.
std::string _fetch_url_text(const std::string& url, std::chrono::milliseconds timeout) {
  MpcPage page = get_text_page(url, timeout, {}, true);
  if (page.status < 200 || page.status > 299) {
    throw MpcPageError(page.status, "MPC site answered HTTP " + std::to_string(page.status) + " for " + url);
  }
  return std::move(page.text);
}

bool _looks_like_html(std::string_view content) {
  const std::string lowered = ascii::lower(content);
  const std::string_view body = trim_space(lowered);
  // Blank content counts as HTML, so it does not pass for a plain-text file.
  if (body.empty()) return true;
  if (body.rfind("<!doctype", 0) == 0 || body.rfind("<html", 0) == 0 || body.rfind("<head", 0) == 0) return true;
  // Away from the start, "<html" counts only together with "<body"; a single script, style or meta
  // tag is enough on its own.
  if (lowered.find("<html") != std::string::npos && lowered.find("<body") != std::string::npos) return true;
  return lowered.find("<script") != std::string::npos || lowered.find("<style") != std::string::npos ||
         lowered.find("<meta") != std::string::npos;
}

// One matching line among the first 40 non-blank ones is enough, so headings may come before the
// observations. Content that looks like HTML is refused even if it holds such lines, because it
// has to be converted to text first.
bool _looks_like_obs80_text(std::string_view content) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // Passing the end of the content by one ends the loop. The empty piece between CR and LF is
  // skipped like any blank line and does not use up the limit.
  while (start <= content.size() && lines.size() < 40) {
    std::size_t end = content.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = trim_space(content.substr(start, end - start));
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  if (lines.empty() || lines.front().front() == '<') return false;
  if (_looks_like_html(content)) return false;
  return std::any_of(lines.begin(), lines.end(), obs80_text_line);
}

bool _has_unknown_object(std::string_view content) {
  return ascii::lower(content).find("unknown object") != std::string::npos;
}

// Ranks the page's links. One labelled "download" that leads into /tmp2/ is returned at once; next
// comes the last "download" link ending in .txt, then the first link of either address kind
// whatever its label. Positions found in the lowercased copy are used on the original, so the
// address keeps its case.
std::optional<std::string> _extract_download_url(std::string_view page_html, std::string_view page_url) {
  if (page_html.empty() || page_url.empty()) return std::nullopt;
  const std::string lowered = ascii::lower(page_html);
  std::optional<std::string> best, fallback;
  std::size_t close_at = 0;  // the next "</a>" at or after the search point; npos when none is left
  std::size_t pos = 0;
  while (close_at != std::string::npos) {
    std::size_t open = lowered.find("<a", pos);
    if (open == std::string::npos) break;
    pos = open + 2;
    // A blank must follow "<a", which rules out tags such as "<abbr".
    if (pos >= lowered.size() || !is_space(lowered[pos])) continue;
    const std::size_t tag_end = lowered.find('>', pos);
    if (tag_end == std::string::npos) break;
    std::size_t href = lowered.find("href=", pos);
    // The search is not limited to this tag, so a hit beyond its end belongs to a later one.
    if (href == std::string::npos || href > tag_end) continue;
    const std::size_t q = href + 5;
    const char quote = lowered[q];
    if (quote != '"' && quote != '\'' && quote != '\\') continue;
    const std::size_t value_end = lowered.find_first_of("\"'\\", q + 1);
    // The value must be closed inside the tag by the same character that opened it, and must not
    // be empty.
    if (value_end == std::string::npos || value_end > tag_end || lowered[value_end] != quote || value_end == q + 1)
      continue;
    // The closing tag is searched for again only once the scan has passed the last one found, so
    // anchors skipped in between cost no repeated search of the page.
    if (close_at <= tag_end) close_at = lowered.find("</a>", tag_end + 1);
    if (close_at == std::string::npos) break;
    std::string_view value = trim_space(page_html.substr(q + 1, value_end - q - 1));
    std::string_view content = page_html.substr(tag_end + 1, close_at - tag_end - 1);
    pos = close_at + 4;
    if (value.empty()) continue;
    const std::string label = collapse_ws_lower(net::strip_html_tags(content));
    const std::string address = resolve_url(value, page_url);
    const std::string address_lower = ascii::lower(address);
    const bool tmp2 = address_lower.find("/tmp2/") != std::string::npos;
    const bool txt = ends_with(address_lower, ".txt");
    const bool download = label.find("download") != std::string::npos;
    if (download && tmp2) return address;
    if (download && txt) best = address;
    // Unlike best, which a later link replaces, the fallback keeps the first link found.
    if (!fallback && (tmp2 || txt)) fallback = address;
  }
  if (best) return best;
  return fallback;
}

// Follows download links from page to page until one gives something other than HTML, no new link
// is found or the rounds are used up. The result can still be an HTML page, so the caller must
// check it. At least one request is made even for a max_depth of zero or less; a failed request
// throws.
std::string _resolve_download_content(const std::string& url, std::chrono::milliseconds timeout, int max_depth) {
  std::set<std::string> visited;
  std::string current = url;
  std::string last;
  for (int round = 0; round < std::max(1, max_depth); ++round) {
    // An address seen before means the links run in a circle, so the page fetched last is
    // returned.
    if (!visited.insert(current).second) return last;
    last = _fetch_url_text(current, timeout);
    if (last.empty()) return last;
    // Plain text ends the search even without observation lines, as there are no links to follow
    // in it.
    if (_looks_like_obs80_text(last) || !_looks_like_html(last)) return last;
    auto next = _extract_download_url(last, current);
    if (!next || *next == current) return last;
    current = *next;
  }
  return last;
}

// Looks for observations behind the object page's download link, then in the page itself, and last
// among the NEOCP candidates. A blank identifier throws std::invalid_argument, an unknown object
// or a lack of observations MpcLoadError.
std::vector<std::string> _load_lines_from_mpc(std::string_view value, std::chrono::milliseconds timeout) {
  const std::string identifier = _normalize_object_identifier(value);
  if (identifier.empty()) throw std::invalid_argument(std::string(OBJECT_IDENTIFIER_REQUIRED));
  const std::string page_url = mpc_site_url(mpc_object_page_path(identifier));
  const std::string page = _fetch_url_text(page_url, timeout);
  if (_has_unknown_object(page)) throw MpcLoadError(std::string(MPC_UNKNOWN_OBJECT));
  std::string content;
  if (auto link = _extract_download_url(page, page_url)) content = _resolve_download_content(*link, timeout);
  // The page is used only if the link gave no content; unsuitable content from the link is not
  // replaced by it.
  if (content.empty() && _looks_like_obs80_text(page)) content = page;
  // Empty content fails this test too, so a page without a link also reaches the NEOCP attempt.
  if (!_looks_like_obs80_text(content)) {
    if (looks_like_neocp_pcpp_candidate(value)) {
      try {
        return load_neocp_pcpp_lines(value, timeout).lines;
      } catch (const NeocpNotFound&) {
      }
    }
    throw MpcLoadError(std::string(MPC_NO_OBS80));
  }
  return net::split_lines(content);
}

bool _looks_like_mpec_reference(std::string_view value) {
  const std::string_view text = trim_space(value);
  // Comet designations are ruled out before any MPEC test, so they are not taken for a packed
  // code.
  if (text.empty() || starts_with_comet_designation(text)) return false;
  const std::string lowered = ascii::lower(text);
  if (lowered.rfind("mpec", 0) == 0 || lowered.find("/mpec/") != std::string::npos) return true;
  return !_mpec_packed_code(text).empty();
}

// A full address is the only candidate. A packed code gives an .html and a .txt address for each
// host that has a service URL, so up to four, in the order they are to be tried. Anything else
// gives an empty list.
std::vector<std::string> _mpec_url_candidates(std::string_view value) {
  const std::string_view text = trim_space(value);
  const std::string lowered = ascii::lower(text);
  if (lowered.rfind("http://", 0) == 0 || lowered.rfind("https://", 0) == 0) return {std::string(text)};
  const std::string code = _mpec_packed_code(text);
  if (code.empty()) return {};
  std::vector<std::string> urls;
  for (Service host : {Service::kMpc, Service::kMpcAlt}) {
    auto base = service_url(host);
    if (!base) continue;
    urls.push_back(*base + mpc_mpec_path(code, ".html"));
    urls.push_back(*base + mpc_mpec_path(code, ".txt"));
  }
  return urls;
}

std::string _html_to_preserved_text(std::string_view content) { return net::html_to_preserved_text(content); }

// Stricter than obs80_text_line, as it picks single lines out of a circular's prose. The second
// token must be a year with up to three note characters before it, such as "C2024" or "KC2024",
// and the fourth two digits, a point and then nothing but digits, such as "05.123".
bool _looks_like_obs80_line(std::string_view line) {
  const auto tokens = split_ws(line);
  if (tokens.size() < 4) return false;
  const auto first = tokens[0];
  if (first.size() > 20 || !std::all_of(first.begin(), first.end(), [](char c) {
        return is_alnum(c) || c == '~' || c == '_' || c == '*' || c == '-';
      }))
    return false;
  const auto second = tokens[1];
  // The lower size limit also keeps the subtraction from wrapping around.
  if (second.size() < 4 || second.size() > 7 || !is_year_1800_2099(second.substr(second.size() - 4))) return false;
  if (!std::all_of(second.begin(), second.end() - 4, [](char c) { return is_alnum(c) || is_note_char(c); })) return false;
  if (tokens[2].size() != 2 || !is_digit(tokens[2][0]) || !is_digit(tokens[2][1])) return false;
  const auto fourth = tokens[3];
  return fourth.size() >= 4 && is_digit(fourth[0]) && is_digit(fourth[1]) && fourth[2] == '.' &&
         std::all_of(fourth.begin() + 3, fourth.end(), is_digit);
}

std::vector<std::string> _extract_obs80_lines_from_mpec_content(std::string_view content) {
  const std::string text = _looks_like_html(content) ? _html_to_preserved_text(content) : std::string(content);
  std::vector<std::string> kept;
  std::string joined;
  for (const auto& line : net::split_lines(text)) {
    // The test runs on the line without leading blanks, but the line is kept with them: the
    // 80-column format reads its fields by column, and a shift would spoil them.
    std::string_view right = ascii::trim_space_right(line);
    std::string_view left = right;
    while (!left.empty() && is_space(left.front())) left.remove_prefix(1);
    if (!_looks_like_obs80_line(left)) continue;
    kept.emplace_back(right);
    if (!joined.empty()) joined += '\n';
    joined.append(right);
  }
  // The collected lines must also pass the check used for whole files; otherwise none are
  // returned.
  if (kept.empty() || !_looks_like_obs80_text(joined)) return {};
  return kept;
}

// Takes the first "Issued" followed by text of the right shape; earlier uses of the word in prose
// are skipped. If that one holds an unknown month or an impossible date or time, the result is
// empty and later ones are not tried.
std::optional<UtcTime> _extract_mpec_issue_datetime(std::string_view content) {
  const std::string text = _looks_like_html(content) ? _html_to_preserved_text(content) : std::string(content);
  const std::string lowered = ascii::lower(text);
  IssueParts p;
  std::size_t at = lowered.find("issued");
  while (at != std::string::npos && !parse_issue_at(text, at + 6, p)) at = lowered.find("issued", at + 6);
  if (at == std::string::npos) return std::nullopt;
  std::string month;
  for (char c : p.month) month += ascii::to_upper(c);
  const auto it = std::find_if(MPEC_MONTHS.begin(), MPEC_MONTHS.end(), [&](const MonthName& m) { return m.name == month; });
  if (it == MPEC_MONTHS.end()) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(number(p.year)), std::chrono::month(it->number),
                                         std::chrono::day(static_cast<unsigned>(number(p.day)))};
  const int hour = number(p.hour), minute = number(p.minute);
  // ok() refuses days the month does not have, such as February 30; the digit checks alone would
  // also let 24:00 or 17:60 through.
  if (!date.ok() || hour > 23 || minute > 59) return std::nullopt;
  // Midnight UTC of the date plus hours and minutes: "2024 January 5, 17:03 UT" gives 2024-01-05
  // 17:03.
  return UtcTime(std::chrono::sys_days(date)) + std::chrono::hours(hour) + std::chrono::minutes(minute);
}

// The first candidate that yields observation lines wins, and the issue time comes from that same
// document. It may be missing although the lines are good, so callers must check it.
MpecLines _load_lines_from_mpec_with_issue(std::string_view value, std::chrono::milliseconds timeout) {
  for (const auto& url : _mpec_url_candidates(value)) {
    std::string content;
    try {
      content = _fetch_url_text(url, timeout);
    } catch (const std::exception&) {
      continue;
    }
    auto lines = _extract_obs80_lines_from_mpec_content(content);
    if (lines.empty()) continue;
    return {std::move(lines), _extract_mpec_issue_datetime(content)};
  }
  throw MpcLoadError(std::string(MPC_NO_OBS80));
}

std::vector<std::string> _load_lines_from_mpec(std::string_view value, std::chrono::milliseconds timeout) {
  return _load_lines_from_mpec_with_issue(value, timeout).lines;
}

}  // namespace vemora

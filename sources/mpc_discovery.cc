// SPDX-License-Identifier: BSD-3-Clause
#include "sources/mpc_discovery.h"

#include <re2/re2.h>

#include <array>
#include <fstream>
#include <sstream>

#include "base/ascii_text.h"
#include "base/time.h"
#include "sources/mpc_page_text.h"
#include "sources/mpc_site.h"

namespace vemora {
namespace {

using Piece = re2::StringPiece;

// Compared with lowercased text, so each entry has to be lower case itself.
constexpr std::array<std::string_view, 6> BAD_OBJECT_TEXT_FRAGMENTS = {
    "minor planet center", "iauc", "database", "observations database", "orbits/observations", "observer services"};

// Holds no capturing group, so a pattern that wraps it in parentheses gets the whole designation
// as one submatch. "1998 KY26" fits: year, blank, one to three letters, up to four digits, an
// optional letter.
constexpr std::string_view PROVISIONAL = R"((?:18|19|20)\d{2}\s+[A-Za-z]{1,3}\d{0,4}[A-Za-z]?)";

// Points and blanks off both ends, inner whitespace collapsed.
std::string clean_phrase(std::string_view value) {
  // Blanks are normalized first, so the end search has just points and spaces to deal with. ". Mt.
  // Lemmon. " becomes "Mt. Lemmon"; the inner point stays.
  std::string text = normalize_space(value);
  std::size_t b = text.find_first_not_of(". ");
  if (b == std::string::npos) return {};
  std::size_t e = text.find_last_not_of(". ");
  return text.substr(b, e - b + 1);
}

// The first non-empty value wins, so the order of the calls sets which source has precedence.
void fill(std::string& target, const std::string& value) {
  if (target.empty()) target = value;
}

// Searches a lowercased copy but cuts the title out of the original page, which relies on
// ascii::lower leaving every byte at its position. A missing or unclosed title gives an empty
// string.
std::string title_of(std::string_view page_html) {
  std::string low = ascii::lower(page_html);
  std::size_t open = low.find("<title");
  // The character after "<title" must end the tag name, so a longer name such as "<titlebar" is
  // passed over.
  while (open != std::string::npos && open + 6 < low.size() && low[open + 6] != '>' && low[open + 6] != ' ' &&
         low[open + 6] != '\t' && low[open + 6] != '\n' && low[open + 6] != '\r') {
    open = low.find("<title", open + 1);
  }
  if (open == std::string::npos) return {};
  std::size_t gt = low.find('>', open);
  if (gt == std::string::npos) return {};
  std::size_t close = low.find("</title>", gt + 1);
  if (close == std::string::npos) return {};
  std::string title = normalize_space(strip_tags(page_html.substr(gt + 1, close - gt - 1)));
  // The colon or hyphen is required for a cut: "MPC Object: 2024 AB" becomes "2024 AB", while a
  // title without that separator keeps its words.
  static const RE2 prefix(R"((?i)^\s*(?:MPC\s*)?(?:(?:ORBITS|ORBIT|OBJECT)\s*)?[:\-]\s*)");
  RE2::Replace(&title, prefix, "");
  return std::string(ascii::trim_space(title));
}

}  // namespace

const net::HeaderList& HTTP_HEADERS() {
  static const net::HeaderList headers = {
      {"User-Agent",
       "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Safari/537.36"},
      {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
      {"Accept-Language", "de-DE,de;q=0.9,en-US;q=0.8,en;q=0.7"},
  };
  return headers;
}

std::string fetch_text(const std::string& url, std::chrono::milliseconds timeout) {
  MpcPage page = get_text_page(url, timeout, HTTP_HEADERS());
  if (page.status < 200 || page.status > 299) {
    throw HttpStatusError(page.status, "HTTP " + std::to_string(page.status) + " for " + url);
  }
  // A member of a local object is not moved implicitly on return, so std::move saves a copy of the
  // page.
  return std::move(page.text);
}

// Does not pass on a std::exception from the request: callers tell failure by a non-empty error.
// An HTTP error status is retried just like a failed connection. With retries = 2 there are up to
// three attempts and two waits; a negative count still gives one attempt.
FetchResult fetch_mpc_text_with_retry(const std::string& url, std::chrono::milliseconds timeout, int retries,
                                      std::chrono::milliseconds wait) {
  FetchResult result;
  int attempts = std::max(retries, 0) + 1;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    try {
      result.text = fetch_text(url, timeout);
      result.error.clear();
      return result;
    } catch (const std::exception& error) {
      result.error = error.what();
      if (result.error.empty()) result.error = "request failed";
    }
    if (attempt < attempts) sleep_for(wait);
  }
  return result;
}

namespace {

// Appending in place: GCC 12 misreads the inlined copies of a chain of
// temporary strings as out of bounds (-Warray-bounds).
std::string word_bounded(std::string_view pattern) {
  std::string bounded;
  bounded.reserve(pattern.size() + 4);
  bounded.append(R"(\b)").append(pattern).append(R"(\b)");
  return bounded;
}

}  // namespace

// A number or a packed designation must be the whole text, but a provisional one may stand inside
// it: "(433)" and "K24A01B" pass, "(12345) 1998 KY26" passes through its second part, "433 Eros"
// does not.
bool plausible_sbx_object(std::string_view value) {
  std::string text = normalize_space(value);
  if (text.empty()) return false;
  std::string low = ascii::lower(text);
  // Runs before the patterns, so a site heading is refused even if it contains something shaped
  // like a designation.
  for (std::string_view bad : BAD_OBJECT_TEXT_FRAGMENTS) {
    if (low.find(bad) != std::string::npos) return false;
  }
  static const RE2 number(R"(\(?\d{1,7}\)?)");
  static const RE2 provisional(word_bounded(PROVISIONAL));
  static const RE2 packed(R"([JK]\d{2}[A-Z]\d{2,4}[A-Z]?)");
  return RE2::FullMatch(text, number) || RE2::PartialMatch(text, provisional) || RE2::FullMatch(text, packed);
}

std::string extract_designation_from_mpc_text(std::string_view text) {
  static const std::string desig = "(" + std::string(PROVISIONAL) + R"()\b)";
  // Tried in order of preference over the whole text: "433 = 1898 DQ", then "(433) = 1898 DQ",
  // then "Object: 1898 DQ". The second is needed because the closing parenthesis keeps the first
  // from matching.
  static const std::array<RE2, 3> patterns = {
      RE2(R"((?i)\b\d{1,7}\s*=\s*)" + desig),
      RE2(R"((?i)\(\s*\d{1,7}\s*\)\s*=\s*)" + desig),
      RE2(R"((?i)\b(?:object|designation)\s*[:=]\s*)" + desig),
  };
  std::string collapsed = normalize_space(text);
  for (const RE2& pattern : patterns) {
    Piece input(collapsed);
    std::string found;
    // Each match moves input past itself, so a refused candidate is not found again and the loop
    // ends.
    while (RE2::FindAndConsume(&input, pattern, &found)) {
      if (plausible_sbx_object(found)) return normalize_space(found);
    }
  }
  return {};
}

MpcDiscovery parse_mpc_discovery(std::string_view page_html) {
  // For a label that occurs in several rows, the last non-empty value stays, unlike the first-wins
  // rule of fill.
  std::map<std::string, std::string> table;
  for (std::string_view row : html_table_rows(page_html)) {
    std::vector<std::string> cells = html_cells(row);
    if (cells.size() < 2) continue;
    std::string label = normalize_label(cells[0]);
    std::string value(ascii::trim_space(cells[1]));
    if (!label.empty() && !value.empty()) table[label] = value;
  }

  std::string text = strip_tags(page_html);
  MpcDiscovery mpc;
  mpc.designation = extract_designation_from_mpc_text(text);

  // The targets point into the local mpc, which must stay in place while the loops below use them.
  // "discoverer s" stands before "discoverer", so its table value is taken first when both rows
  // exist.
  const std::array<std::pair<std::string_view, std::string*>, 5> wanted = {{
      {"discoverer s", &mpc.discoverer},
      {"discoverer", &mpc.discoverer},
      {"discovery site", &mpc.site},
      {"discovery date", &mpc.date},
      {"discovery circumstances", &mpc.circumstances},
  }};

  if (mpc.designation.empty()) {
    std::string title = title_of(page_html);
    // The whole title is stored, not just the part that looks like a designation; the length limit
    // keeps long headings out.
    if (title.size() <= 120 && plausible_sbx_object(title)) mpc.designation = title;
  }

  for (const auto& [label, target] : wanted) {
    auto it = table.find(std::string(label));
    if (it != table.end()) fill(*target, it->second);
  }

  // Lines of the form "label: value" fill just what the table left empty. The split is at the
  // first colon, so a time such as "10:30" in the value survives.
  for (const std::string& line : split_lines(text)) {
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string label = normalize_label(std::string_view(line).substr(0, colon));
    for (const auto& [wanted_label, target] : wanted) {
      if (label == wanted_label) fill(*target, std::string(ascii::trim_space(line.substr(colon + 1))));
    }
  }

  bool all_empty = mpc.discoverer.empty() && mpc.site.empty() && mpc.date.empty() && mpc.circumstances.empty() &&
                   mpc.by.empty() && mpc.designation.empty();
  if (all_empty) {
    // Last resort for a page that gave nothing so far: the (?s) flag lets the excerpt run across
    // line breaks, up to 220 characters after "at" or "by".
    static const RE2 sentence(R"((?is)(Discovered\s+(?:at|by).{0,220}))");
    std::string found;
    if (RE2::PartialMatch(text, sentence, &found)) mpc.circumstances = normalize_space(found);
  }

  static const std::string date = R"((\d{4}[- ]\d{2}[- ]\d{2}))";
  static const RE2 at_on_by(R"((?i)Discovered\s+at\s+([^.]+?)\s+on\s+)" + date + R"(\s+by\s+([^.]+))");
  static const RE2 on_by(R"((?i)Discovered\s+on\s+)" + date + R"(\s+by\s+([^.]+))");
  static const RE2 by_on(R"((?i)Discovered\s+by\s+([^.]+?)\s+on\s+)" + date);
  static const RE2 initial(R"((?i)Initial\s+reported\s+observation\s+by\s+([^.]+?)\s+on\s+)" + date);
  std::string whole = normalize_space(text);
  std::string site, day, by;
  // The first pattern that matches ends the chain. Arguments follow the order of the groups in
  // each pattern, so by and day swap places in the last two; site is captured by the first alone.
  bool matched = RE2::PartialMatch(whole, at_on_by, &site, &day, &by) ||
                 RE2::PartialMatch(whole, on_by, &day, &by) || RE2::PartialMatch(whole, by_on, &by, &day) ||
                 RE2::PartialMatch(whole, initial, &by, &day);
  if (matched) {
    // The date patterns accept blanks as separators too: "2004 06 19" is stored as "2004-06-19".
    std::replace(day.begin(), day.end(), ' ', '-');
    if (!day.empty()) fill(mpc.date, day);
    if (std::string b = clean_phrase(by); !b.empty()) fill(mpc.by, b);
    if (std::string s = clean_phrase(site); !s.empty()) fill(mpc.site, s);
  }
  return mpc;
}

std::vector<CsvRow> read_wamo_rows(const std::filesystem::path& csv_path) {
  std::error_code ec;
  // With an error code, exists() reports a failed check as false instead of throwing, so that case
  // gives no rows either.
  if (!std::filesystem::exists(csv_path, ec)) return {};
  std::ifstream in(csv_path, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot read " + csv_path.string());
  std::ostringstream buffer;
  buffer << in.rdbuf();
  std::string data = buffer.str();
  // A UTF-8 byte order mark would otherwise become part of the first column's name, and lookups by
  // that name would miss.
  if (data.rfind("\xEF\xBB\xBF", 0) == 0) data.erase(0, 3);

  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  // field_started tells a quote that opens a field from one inside it: in ab"c the quote is kept
  // as a character.
  bool quoted = false, field_started = false;
  auto end_field = [&] {
    record.push_back(std::move(field));
    // A moved-from string has an unspecified value, so it is cleared before the next field is
    // collected.
    field.clear();
    field_started = false;
  };
  auto end_record = [&] {
    end_field();
    // A record with a single empty field is a blank line and is dropped.
    if (!(record.size() == 1 && record[0].empty())) records.push_back(std::move(record));
    record.clear();
  };
  for (std::size_t i = 0; i < data.size(); ++i) {
    char c = data[i];
    if (quoted) {
      if (c == '"') {
        // A doubled quote inside quotes stands for one: "a ""b"", c",d gives the fields a "b", c
        // and d.
        if (i + 1 < data.size() && data[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
    } else if (c == '"' && !field_started) {
      quoted = true;
      field_started = true;
    } else if (c == ',') {
      end_field();
    } else if (c == '\r' || c == '\n') {
      // CR LF counts as one line end; a lone CR or LF ends the record too.
      if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
      end_record();
    } else {
      field += c;
      field_started = true;
    }
  }
  // Takes in a last line without a line end. The record test covers "a,", whose final field is
  // empty; after a closing line end all three tests are false.
  if (field_started || !field.empty() || !record.empty()) end_record();

  std::vector<CsvRow> rows;
  if (records.empty()) return rows;
  const std::vector<std::string>& header = records.front();
  for (std::size_t r = 1; r < records.size(); ++r) {
    CsvRow row;
    // Short records are padded with empty strings, so every row has all header names; cells beyond
    // the header are dropped.
    for (std::size_t c = 0; c < header.size(); ++c) row[header[c]] = c < records[r].size() ? records[r][c] : "";
    rows.push_back(std::move(row));
  }
  return rows;
}

ObservatoryCodes load_station_names() {
  try {
    return get_observatory_codes(false, std::chrono::seconds(20));
  } catch (...) {
    return {};
  }
}

// Knows the English and the German wording, and returns the first matching line trimmed, in its
// original case.
std::string extract_future_observation_warning(std::string_view output_text) {
  for (const std::string& line : split_lines(output_text)) {
    std::string low = ascii::lower(line);
    if (low.find("future obs80 observation date ignored") != std::string::npos ||
        low.find("zukunftsdatum in obs80") != std::string::npos) {
      return std::string(ascii::trim_space(line));
    }
  }
  return {};
}

}  // namespace vemora

// SPDX-License-Identifier: BSD-3-Clause
#include "sources/mpc_station.h"

#include <re2/re2.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <set>

#include "base/ascii_text.h"
#include "sources/mpc_page_text.h"

namespace vemora {
namespace {

// Works out which station the MPC credits with a discovery and compares it with the WAMO winner.
// infer_mpc_discovery_station tries the observation table of the page first, then the WAMO rows of
// the discovery day, and falls back to the free discovery fields when there is no day or no such
// row. Several possible codes travel as one comma-separated string, which compare_values splits
// again; an empty code means that none was found. read_wamo_winner_from_rows gives the winner's
// side of that comparison. The detail texts carry the reason for a choice along to the result.
constexpr std::size_t ROW_TEXT_LIMIT = 220;

bool is_alnum(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool is_upper_or_digit(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Runs of letters and digits of exactly three characters, in text order.
std::vector<std::string> three_character_groups(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!is_alnum(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && is_alnum(static_cast<unsigned char>(text[j]))) ++j;
    if (j - i == 3) out.emplace_back(text.substr(i, 3));
    i = j;
  }
  return out;
}

// An empty result means either an unknown code or a known one without a name; a caller that must
// tell them apart has to ask the map itself.
std::string known_name(const ObservatoryCodes& names, const std::string& code) {
  auto it = names.find(code);
  return it == names.end() ? std::string() : it->second;
}

// An empty set on either side gives false, so a missing name matches nothing.
bool shares(const std::set<std::string>& a, const std::set<std::string>& b) {
  for (const std::string& token : a) {
    if (b.count(token)) return true;
  }
  return false;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const std::string& part : parts) {
    // The separator depends on the text so far, not on the position: leading empty parts vanish
    // without a trace, while an empty part further on still gets its separator.
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

std::string cut(std::string_view text, std::size_t limit) {
  // Never split a UTF-8 sequence: the cut text is shown and written to reports.
  if (text.size() <= limit) return std::string(text);
  // The text is longer than limit here, so text[end] exists. If a two-byte character lies on bytes
  // 219 and 220 and the limit is 220, byte 220 is a continuation byte, end drops to 219 and the
  // whole character is left out.
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

// A single code gives its bare name, which may be empty. Several give a list such as "703 Name /
// G96", where a code without a name stands alone.
std::string names_of(const std::vector<std::string>& codes, const ObservatoryCodes& station_names) {
  if (codes.size() == 1) return known_name(station_names, codes[0]);
  std::vector<std::string> parts;
  for (const std::string& code : codes) {
    std::string name = known_name(station_names, code);
    parts.push_back(name.empty() ? code : code + " " + name);
  }
  return join(parts, " / ");
}

// The discoverer takes the place of an empty by field. choose_mpc_comparison_basis makes the same
// choice, so the name that was matched is also the one shown.
std::set<std::string> by_tokens_of(const MpcDiscovery& mpc) {
  return normalize_person_tokens(mpc.by.empty() ? mpc.discoverer : mpc.by);
}

// A page text that yielded a station code. kind is "by" or "site" after the field whose words it
// shares, or empty when it shares none.
struct Candidate {
  std::string code;
  std::string name;
  std::string text;
  std::string kind;
};

std::vector<std::string> table_row_texts(std::string_view page_html) {
  std::vector<std::string> out;
  // The bar between cells matters to the station pattern, which ends a station name at the next
  // '|'. normalize_space then folds line breaks within a cell, so that a row is one line.
  for (std::string_view row : html_table_rows(page_html)) out.push_back(normalize_space(join(html_cells(row), " | ")));
  return out;
}

std::vector<std::string> block_texts(const std::vector<std::string>& lines, const std::string& day) {
  std::vector<std::string> out;
  // Worked out once for all lines, because blocks can overlap the same lines and the pattern would
  // otherwise run on them again.
  std::vector<bool> has_day(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) has_day[i] = !mpc_observation_day_from_text(lines[i]).empty();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!has_day[i] || mpc_observation_day_from_text(lines[i]) != day) continue;
    std::vector<std::string> block = {lines[i]};
    for (std::size_t j = i + 1; j < lines.size() && j <= i + 7 && !has_day[j]; ++j) block.push_back(lines[j]);
    out.push_back(join(block, " | "));
  }
  return out;
}

}  // namespace

StationMatch resolve_station_from_text(std::string_view text, const ObservatoryCodes& station_names) {
  if (text.empty() || station_names.empty()) return {};
  // A code in the text wins over any likeness of names. Groups are upper-cased before the lookup,
  // so "g96" finds G96.
  for (const std::string& group : three_character_groups(text)) {
    std::string code = ascii::upper(group);
    auto it = station_names.find(code);
    if (it != station_names.end()) return {code, it->second};
  }
  std::set<std::string> text_tokens = normalize_tokens(text);
  if (text_tokens.empty()) return {};
  int best = 0;
  const std::pair<const std::string, std::string>* winner = nullptr;
  for (const auto& entry : station_names) {
    int common = 0, lengths = 0;
    std::size_t only_length = 0;
    for (const std::string& token : normalize_tokens(entry.second)) {
      if (!text_tokens.count(token)) continue;
      ++common;
      // The cap of 10 keeps one long word from outweighing two shared ones: a single word scores
      // at most 20, two words of three letters already 26.
      lengths += static_cast<int>(std::min<std::size_t>(token.size(), 10));
      only_length = token.size();
    }
    if (common == 0) continue;
    // A single shared word of fewer than six letters cannot reach the threshold of 10: five
    // letters give 10 + 5 - 8 = 7. One of six letters gives 16.
    int score = 10 * common + lengths - (common == 1 && only_length < 6 ? 8 : 0);
    // A tie keeps the entry met first.
    if (winner == nullptr || score > best) {
      best = score;
      winner = &entry;
    }
  }
  if (winner == nullptr || best < 10) return {};
  return {winner->first, winner->second};
}

StationMatch extract_station_from_mpc_observation_text(std::string_view text, const ObservatoryCodes& station_names) {
  // Three capitals or digits, one of four kinds of dash, then the name up to the next bar:
  // "G96--Mt. Lemmon Survey | x" gives G96 and "Mt. Lemmon Survey".
  static const RE2 dashed("\\b([A-Z0-9]{3})[ ]*(?:--|-|\xE2\x80\x93|\xE2\x80\x94)[ ]*([^|]*)");
  std::string normalized = normalize_space(text);
  re2::StringPiece input(normalized);
  std::string code, rest;
  // Just the first dashed match is examined. input is a view into normalized, which therefore must
  // not change before the match is done.
  if (RE2::FindAndConsume(&input, dashed, &code, &rest)) {
    bool digits = std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
    std::string known = known_name(station_names, code);
    // The count test admits a listed code whose name is empty. A code of digits alone is accepted
    // even when the list lacks it; one with letters must be listed, or the search goes on below.
    if (!known.empty() || station_names.count(code) || digits) {
      std::string name = normalize_space(rest);
      // The name printed on the page goes before the one in the list.
      return {code, name.empty() ? known : name};
    }
  }
  for (const std::string& group : three_character_groups(normalized)) {
    // Unlike resolve_station_from_text, this search respects case: ordinary words such as "and" in
    // a row must not be read as codes.
    if (!std::all_of(group.begin(), group.end(), [](char c) { return is_upper_or_digit(static_cast<unsigned char>(c)); })) {
      continue;
    }
    auto it = station_names.find(group);
    if (it != station_names.end()) return {group, it->second};
  }
  return {};
}

std::map<std::string, std::string> extract_observer_details(std::string_view page_html) {
  std::map<std::string, std::string> details;
  // Points to the value that following lines extend. Inserting into a std::map does not move its
  // other values, so the pointer stays good.
  std::string* open = nullptr;
  for (const std::string& raw : split_lines(strip_tags(page_html))) {
    std::string line = normalize_space(raw);
    // More than four characters guarantee that line[3] exists and that text follows the blank.
    bool opens = line.size() > 4 && std::all_of(line.begin(), line.begin() + 3, [](char c) {
      return is_upper_or_digit(static_cast<unsigned char>(c));
    }) && line[3] == ' ';
    if (opens) {
      // A code that opens a second entry replaces the text of its first. Lines before the first
      // opening line belong to no code and are dropped.
      open = &details[line.substr(0, 3)];
      *open = normalize_space(line.substr(4));
    } else if (open != nullptr && !line.empty()) {
      // Appending keeps the entry collapsed; re-collapsing it would be quadratic.
      if (!open->empty()) *open += ' ';
      *open += line;
    }
  }
  return details;
}

// Searches the page from strict to loose and stops at the first stage that finds a station. First
// a text must carry the discovery day and share a word with the by or site field; after that the
// day alone is enough. An empty codes field tells the caller to go on elsewhere, and detail then
// says why.
TableInference infer_mpc_station_from_observation_table(const MpcDiscovery& mpc, std::string_view page_html,
                                                        const ObservatoryCodes& station_names) {
  std::string day = date_prefix(mpc.date);
  std::set<std::string> by_tokens = by_tokens_of(mpc);
  std::set<std::string> site_tokens = normalize_person_tokens(mpc.site);
  // Without a day no row can be chosen. One of the two name fields may be missing, but not both.
  if (day.empty() || (by_tokens.empty() && site_tokens.empty())) {
    return {"", "",
            "MPC observation table not used: missing discovery day" + (day.empty() ? "" : " (" + day + ")") +
                " or by/site text"};
  }

  auto kind_of = [&](const std::string& text) -> std::string {
    // The by field is tested first, so a text that shares words with both fields is reported as
    // "by".
    std::set<std::string> tokens = normalize_person_tokens(text);
    if (shares(tokens, by_tokens)) return "by";
    if (shares(tokens, site_tokens)) return "site";
    return {};
  };
  // need_kind demands a shared by or site word. day_by_line is off for blocks, which block_texts
  // has already chosen by day. A text without a recognisable station is dropped, so every
  // candidate has a code.
  auto collect = [&](const std::vector<std::string>& texts, bool need_kind, bool day_by_line) {
    std::vector<Candidate> found;
    for (const std::string& text : texts) {
      if (day_by_line && mpc_observation_day_from_text(text) != day) continue;
      std::string kind = kind_of(text);
      if (need_kind && kind.empty()) continue;
      StationMatch station = extract_station_from_mpc_observation_text(text, station_names);
      if (station.code.empty()) continue;
      found.push_back({station.code, station.name, text, kind});
    }
    return found;
  };
  auto distinct_codes = [](const std::vector<Candidate>& found) {
    // The set sorts the codes and removes repeats, so the joined result does not depend on the
    // order of the rows.
    std::set<std::string> codes;
    for (const Candidate& c : found) codes.insert(c.code);
    return std::vector<std::string>(codes.begin(), codes.end());
  };
  auto several = [&](const std::vector<std::string>& codes) {
    return TableInference{join(codes, ","), names_of(codes, station_names), ""};
  };

  std::vector<std::string> rows = table_row_texts(page_html);
  // The same page a second time, as visual lines, for observations that are not laid out in table
  // rows.
  std::vector<std::string> lines = split_lines(strip_tags(page_html));

  // Each later form is tried only when the one before found nothing: table rows, then single
  // lines, then blocks of lines.
  std::vector<Candidate> found = collect(rows, true, true);
  if (found.empty()) found = collect(lines, true, true);
  if (found.empty()) found = collect(block_texts(lines, day), true, false);
  if (!found.empty()) {
    std::vector<std::string> codes = distinct_codes(found);
    // Many rows with the same code count as one answer; the first of them supplies the name, the
    // kind and the quoted text.
    if (codes.size() == 1) {
      const Candidate& first = found.front();
      std::string name = first.name.empty() ? known_name(station_names, first.code) : first.name;
      return {first.code, name,
              "MPC observation row matched discovery day (" + day + ")/" + first.kind + ": " +
                  cut(first.text, ROW_TEXT_LIMIT)};
    }
    // Several codes are a valid answer, not a failure: "703,G96" lets compare_values accept either
    // one.
    TableInference result = several(codes);
    result.detail = "MPC observation rows matched discovery day (" + day +
                    ") with alternative station codes: " + join(codes, ", ");
    return result;
  }

  // Now the shared name is no longer needed. The detail text says so, because a match by day alone
  // is weaker evidence. Blocks are not tried again.
  found = collect(rows, false, true);
  if (found.empty()) found = collect(lines, false, true);
  if (!found.empty()) {
    std::vector<std::string> codes = distinct_codes(found);
    if (codes.size() == 1) {
      const Candidate& first = found.front();
      std::string name = first.name.empty() ? known_name(station_names, first.code) : first.name;
      return {first.code, name,
              "MPC observation row fallback matched discovery day only (" + day + "): " +
                  cut(first.text, ROW_TEXT_LIMIT)};
    }
    TableInference result = several(codes);
    result.detail = "MPC observation row fallback matched discovery day only (" + day +
                    ") with multiple station codes: " + join(codes, ", ");
    return result;
  }
  return {"", "", "no MPC observation row matched exact discovery day (" + day + ") and by/site text"};
}

ComparisonBasis choose_mpc_comparison_basis(const MpcDiscovery& mpc, std::string_view detail) {
  const std::string& by = mpc.by.empty() ? mpc.discoverer : mpc.by;
  // The circumstances serve only when date, by, discoverer and detail are all empty. Otherwise the
  // parts present are joined, as in "day 2014 10 17 | by A. Name | detail".
  if (!mpc.date.empty() || !by.empty() || !detail.empty()) {
    std::vector<std::string> parts;
    if (!mpc.date.empty()) parts.push_back("day " + mpc.date);
    if (!by.empty()) parts.push_back("by " + by);
    if (!detail.empty()) parts.emplace_back(detail);
    return {"Discovery day/by", join(parts, " | ")};
  }
  if (!mpc.circumstances.empty()) return {"Discovery circumstances", mpc.circumstances};
  return {};
}

StationInference fallback_mpc_station_from_text(const MpcDiscovery& mpc, const ObservatoryCodes& station_names,
                                                std::string_view detail) {
  const std::array<std::pair<const std::string*, std::string_view>, 4> fields = {{
      {&mpc.by, "Discovery by"},
      {&mpc.site, "Discovery site"},
      {&mpc.discoverer, "Discoverer"},
      {&mpc.circumstances, "Discovery circumstances"},
  }};
  // The order of the fields is their rank: the first one that resolves to a station wins, even if
  // a later one would name another. The value shows that field's own text followed by the detail.
  for (const auto& [field, label] : fields) {
    if (field->empty()) continue;
    StationMatch station = resolve_station_from_text(*field, station_names);
    if (!station.code.empty()) {
      return {station.code, station.name, std::string(label) + " fallback", *field + " | " + std::string(detail)};
    }
  }
  // No station was found, so the code stays empty, but label and value still tell what the page
  // said.
  ComparisonBasis basis = choose_mpc_comparison_basis(mpc, detail);
  return {"", "", basis.label, basis.value};
}

StationInference infer_mpc_discovery_station(const MpcDiscovery& mpc, std::string_view page_html,
                                             const std::vector<CsvRow>& wamo_rows,
                                             const ObservatoryCodes& station_names) {
  TableInference table = infer_mpc_station_from_observation_table(mpc, page_html, station_names);
  // Any answer from the table is final, even one with several codes; the WAMO rows are then not
  // looked at.
  if (!table.codes.empty()) {
    ComparisonBasis basis = choose_mpc_comparison_basis(mpc, table.detail);
    std::string name = table.names.empty() ? known_name(station_names, table.codes) : table.names;
    return {table.codes, name, basis.label, basis.value};
  }
  std::string day = date_prefix(mpc.date);
  if (day.empty()) return fallback_mpc_station_from_text(mpc, station_names, "no exact discovery day on MPC page");

  std::vector<std::string> same_day;
  for (const CsvRow& row : wamo_rows) {
    auto time = row.find("observation_utc");
    auto station = row.find("station");
    // Rows without either column are skipped. Both days pass through date_prefix, so "2014-10-17"
    // here equals "2014 10 17.3" on the page.
    if (time == row.end() || station == row.end() || date_prefix(time->second) != day) continue;
    std::string code = ascii::upper(ascii::trim_space(station->second));
    if (!code.empty() && std::find(same_day.begin(), same_day.end(), code) == same_day.end()) {
      same_day.push_back(code);
    }
  }
  if (same_day.empty()) {
    // The reason why the table gave nothing is carried on, so the final text explains both failed
    // steps.
    return fallback_mpc_station_from_text(
        mpc, station_names, "no WAMO/obs80 row on discovery day (" + day + "); " + table.detail);
  }

  auto result = [&](const std::vector<std::string>& codes, const std::string& detail) {
    ComparisonBasis basis = choose_mpc_comparison_basis(mpc, detail);
    return StationInference{join(codes, ","), names_of(codes, station_names), basis.label, basis.value};
  };

  std::set<std::string> by_tokens = by_tokens_of(mpc);
  if (!by_tokens.empty()) {
    std::map<std::string, std::string> details = extract_observer_details(page_html);
    std::set<std::string> matches;
    for (const std::string& code : same_day) {
      auto it = details.find(code);
      std::string observer = it == details.end() ? std::string() : it->second;
      // The observer text from the page and the station's listed name both count, so a by field
      // that names a survey or a site can match without any observer entry.
      if (shares(normalize_person_tokens(observer + " " + known_name(station_names, code)), by_tokens)) {
        matches.insert(code);
      }
    }
    std::vector<std::string> sorted(matches.begin(), matches.end());
    if (sorted.size() == 1) return result(sorted, "matched observer name in observations/details: " + sorted[0]);
    if (sorted.size() > 1) {
      return result(sorted, "observer name matched multiple station codes: " + join(sorted, ", "));
    }
  }
  // Reached when there is no by text or it matched no station. A lone station on the day is then
  // taken as it is; with several, all are handed on.
  if (same_day.size() == 1) return result(same_day, "unique station on exact discovery day: " + same_day[0]);
  return result(same_day, "multiple station codes on exact discovery day; observer name not uniquely matched: " +
                              join(same_day, ", "));
}

Comparison compare_values(const MpcDiscovery&, std::string_view wamo_code, std::string_view,
                          std::string_view winner_count, std::string_view cli_error, std::string_view mpc_code,
                          std::string_view mpc_station_name, std::string_view basis_label,
                          std::string_view basis_value) {
  Comparison out;
  out.basis_label = basis_label;
  out.basis_value = basis_value;
  out.mpc_code = mpc_code;
  out.mpc_station_name = mpc_station_name;
  auto verdict = [&](std::string_view status, std::string_view text) {
    out.status = status;
    out.verdict = text;
    return out;
  };
  std::string count_text(ascii::trim_space(winner_count));
  // from_chars leaves count at 0 when the text does not start with a number, so an empty or odd
  // count ends as "kein WAMO-Gewinner".
  long count = 0;
  std::from_chars(count_text.data(), count_text.data() + count_text.size(), count);
  std::string wamo = ascii::upper(ascii::trim_space(wamo_code));
  std::string mpc(ascii::trim_space(mpc_code));

  // The order of the checks decides the verdict. An error text comes first, because the other
  // values mean little after a failed run; then the count must be exactly one, and only then are
  // the codes compared.
  if (!ascii::trim_space(cli_error).empty()) return verdict("mismatch", "CLI/WAMO-Fehler");
  if (count <= 0) return verdict("mismatch", "kein WAMO-Gewinner");
  if (count > 1) return verdict("mismatch", "mehrere WAMO-Gewinner");
  if (ascii::trim_space(basis_value).empty()) return verdict("warning", "MPC-Entdecker nicht aus Seite gelesen");
  if (!mpc.empty() && !wamo.empty()) {
    // mpc may hold several codes: with "703,G96", a winner from G96 is a match.
    std::vector<std::string> options = _station_code_options(mpc);
    if (std::find(options.begin(), options.end(), wamo) != options.end()) {
      return verdict("match", "Stationscodes gleich");
    }
    return verdict("mismatch", "Stationscodes unterscheiden");
  }
  // One of the two codes is empty here. A missing winner station is a mismatch; otherwise the MPC
  // side is missing, which is just a warning.
  if (wamo.empty()) return verdict("mismatch", "WAMO-Gewinner ohne Station");
  return verdict("warning", "MPC-Stationscode nicht eindeutig aus Discovery-Tag/by-Zeile ermittelt");
}

WamoWinner read_wamo_winner_from_rows(const std::vector<CsvRow>& rows, const ObservatoryCodes& station_names) {
  WamoWinner winner;
  auto field = [](const CsvRow& row, std::string_view key) {
    auto it = row.find(key);
    // A missing column reads like an empty one.
    return it == row.end() ? std::string() : it->second;
  };
  long count = 0;
  for (const CsvRow& row : rows) {
    std::string flag = ascii::lower(ascii::trim_space(field(row, "is_discovery")));
    if (flag != "1" && flag != "ja" && flag != "yes" && flag != "true") continue;
    // Further flagged rows are counted but do not overwrite the first. Two of them give the count
    // "2", which compare_values reports as several winners.
    if (count++ > 0) continue;
    winner.station = ascii::upper(ascii::trim_space(field(row, "station")));
    winner.station_name = known_name(station_names, winner.station);
    winner.observation = field(row, "observation_utc");
    winner.submission = field(row, "submission_utc");
    winner.reason = field(row, "reason");
    winner.identified_as = field(row, "identified_as");
  }
  // Written even when no row was flagged: "0" then leads compare_values to its verdict of no
  // winner.
  winner.winner_count = std::to_string(count);
  return winner;
}

}  // namespace vemora

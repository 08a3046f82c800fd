// SPDX-License-Identifier: BSD-3-Clause
#include "engine/formats/identifiers.h"

#include <unordered_map>
#include <utility>

#include "base/ascii_text.h"
#include "engine/formats/obs80.h"

namespace vemora {
namespace {

using ascii::is_alnum;
using ascii::is_digit;
using ascii::is_upper;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
bool is_separator(char c) { return is_blank(c) || c == ',' || c == ';'; }

// True for empty text, so each caller checks the length itself.
bool all_alnum(std::string_view text) {
  for (char c : text) {
    if (!is_alnum(c)) return false;
  }
  return true;
}

// Reads two characters as a number without checking them; the caller must have made sure that both
// exist and are digits.
int two_digits(std::string_view text, std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }

// A pattern for is_submission_id: each d stands for any digit and every other character for
// itself. It is 24 characters long, and 8 letters or digits follow it, which makes 32 for the
// whole ID.
constexpr std::string_view SUBMISSION_STAMP = "dddd-dd-ddTdd:dd:dd.ddd_";
constexpr std::size_t SUBMISSION_ID_LENGTH = SUBMISSION_STAMP.size() + 8;

constexpr std::size_t MAX_PARTS_NAMED = 5;

// read_identifier_lines tells the notes apart by comparing their text, so the obs80 note must stay
// different from the other two.
constexpr std::string_view NO_KIND_NOTE =
    "no obsID, trkSub with station, submission ID, submission block ID or 80-column obs80 line / keine "
    "WAMO-Kennung";
constexpr std::string_view OBS80_NOTE =
    "an obs80 line must be exactly 80 columns wide / eine obs80-Zeile muss genau 80 Spalten breit sein";
constexpr std::string_view TRKSUB_NOTE =
    "a trkSub needs a three-character station code after one blank / ein trkSub braucht nach einem "
    "Leerzeichen einen dreistelligen Stationscode";

std::string line_prefix(std::size_t line_number) {
  const std::string n = std::to_string(line_number);
  return "Identifier line " + n + " not sent / Kennungszeile " + n + " nicht gesendet: ";
}

// The text is a view into the line it was cut from and is valid only as long as that line's
// characters are.
struct Token {
  std::string_view text;
  bool blank_before_next = false;  // only blanks between it and the next token
};

// Splits at blanks, commas and semicolons; a run of them counts as one break, so no token is
// empty.
std::vector<Token> tokens_of(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_separator(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !is_separator(line[i])) ++i;
    // Reached when only separators were left at the end of the line.
    if (i == start) break;
    Token token{line.substr(start, i - start), false};
    std::size_t j = i;
    while (j < line.size() && is_blank(line[j])) ++j;
    // Tells "abc 703" from "abc, 703" and "abc ,703": only the first can be a trkSub with its
    // station. It stays false for the last token, even with blanks behind it.
    token.blank_before_next = j > i && j < line.size() && !is_separator(line[j]);
    tokens.push_back(token);
  }
  return tokens;
}

// Returns an empty view when the token has none of these shapes. A trkSub is left out, since it
// needs the token after it as well.
std::string_view single_token_kind(std::string_view token) {
  if (is_obsid(token)) return IDENTIFIER_OBSID;
  if (is_submission_block_id(token)) return IDENTIFIER_SUBMISSION_BLOCK_ID;
  if (is_submission_id(token)) return IDENTIFIER_SUBMISSION_ID;
  return {};
}

// A line that reads as an observation but did not pass as an obs80 line.
bool looks_like_obs80(std::string_view line) {
  if (line.size() < 40) return false;
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  // A readable date is taken as the sign of an observation. The result only picks the note of a
  // warning, so a wrong guess changes no identifier.
  return words.size() >= 6 && _parse_obs80_datetime(words, line).has_value();
}

// A line of the header an obs80 submission starts with: a keyword of three
// capitals (or AC2) in columns 1-3, then a blank. "COD 703" would otherwise
// read as a trkSub with its station, so a whole submission pasted as it was
// sent asks nothing twice and nothing that is not there.
bool is_obs80_header_line(std::string_view line) {
  static constexpr std::string_view KEYWORDS[] = {"COD", "CON", "OBS", "MEA", "TEL", "NET",
                                                  "BND", "COM", "NUM", "ACK", "AC2"};
  // The bare keyword passes, as does "COD 703", but "COD703" does not, because the fourth
  // character must be a blank.
  if (line.size() < 3 || (line.size() > 3 && line[3] != ' ')) return false;
  for (std::string_view keyword : KEYWORDS) {
    if (line.substr(0, 3) == keyword) return true;
  }
  return false;
}

bool skipped_line(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (is_blank(line[i]) || line[i] == '\r' || line[i] == '\n')) ++i;
  // Blanks may stand before a #, but a header keyword counts only in the first column, since the
  // whole line is handed on.
  return i == line.size() || line[i] == '#' || is_obs80_header_line(line);
}

}  // namespace

// Demands both a digit and a letter, so an ordinary word or a plain number of the right length is
// not taken for an obsID.
bool is_obsid(std::string_view token) {
  if (token.size() != OBSID_LENGTH || !all_alnum(token)) return false;
  bool digit = false, letter = false;
  for (char c : token) {
    digit = digit || is_digit(c);
    letter = letter || ascii::is_alpha(c);
  }
  return digit && letter;
}

// Checks the shape first and the values second, because two_digits relies on the digits the
// pattern has confirmed.
bool is_submission_id(std::string_view token) {
  if (token.size() != SUBMISSION_ID_LENGTH) return false;
  for (std::size_t i = 0; i < SUBMISSION_STAMP.size(); ++i) {
    const char want = SUBMISSION_STAMP[i];
    if (want == 'd' ? !is_digit(token[i]) : token[i] != want) return false;
  }
  const int month = two_digits(token, 5), day = two_digits(token, 8);
  const int hour = two_digits(token, 11), minute = two_digits(token, 14), second = two_digits(token, 17);
  // Each field is tested by itself, without regard to the length of the month. Second 60 is let
  // through, as a leap second has it.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return false;
  return all_alnum(token.substr(SUBMISSION_STAMP.size()));
}

// A submission ID followed by an underscore and two digits, 35 characters in all. The length is
// tested first, which keeps the fixed positions after it within the token.
bool is_submission_block_id(std::string_view token) {
  return token.size() == SUBMISSION_ID_LENGTH + 3 && is_submission_id(token.substr(0, SUBMISSION_ID_LENGTH)) &&
         token[SUBMISSION_ID_LENGTH] == '_' && is_digit(token[SUBMISSION_ID_LENGTH + 1]) &&
         is_digit(token[SUBMISSION_ID_LENGTH + 2]);
}

bool is_trksub(std::string_view token) {
  return !token.empty() && token.size() <= TRKSUB_MAX_LENGTH && all_alnum(token);
}

// Passes 703 and F51 but not f51: a letter may stand only in first place and must be a capital.
bool is_station_code(std::string_view token) {
  return token.size() == 3 && (is_digit(token[0]) || is_upper(token[0])) && is_digit(token[1]) && is_digit(token[2]);
}

// Judges the text as a whole, without trimming. The obs80 test comes first because such a line
// holds blanks and would otherwise fall into the trkSub branch. There the rest after the first
// blank must be exactly a station code, so two blanks in a row give no kind. An empty view means
// none.
std::string_view classify_identifier(std::string_view text) {
  if (text.size() == 80 && is_likely_upload_obs80_line(text)) return IDENTIFIER_OBS80;
  const std::size_t blank = text.find(' ');
  if (blank != std::string_view::npos) {
    if (is_trksub(text.substr(0, blank)) && is_station_code(text.substr(blank + 1))) return IDENTIFIER_TRKSUB;
    return {};
  }
  return single_token_kind(text);
}

// Makes any input printable for a warning. Bytes outside printable ASCII become hex escapes, a tab
// for instance \x09, and a two-byte UTF-8 letter two of them. The limit of 60 counts input bytes,
// so the escaped text can be longer.
std::string quote_input_text(std::string_view text) {
  constexpr std::size_t SHOWN = 60;
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out = "'";
  for (std::size_t i = 0; i < text.size() && i < SHOWN; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += HEX[c >> 4];
      out += HEX[c & 0xF];
    }
  }
  if (text.size() > SHOWN) return out + "...' (" + std::to_string(text.size()) + " characters)";
  return out + "'";
}

// Takes LF, CR and CRLF as line ends. Empty lines are kept, so that index plus one is the line
// number a user sees: "a\r\n\nb" gives "a", "" and "b". A line end at the very end adds no further
// line. The views point into the text, which must outlive them.
std::vector<std::string_view> split_input_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Maps the text of each accepted identifier to the line where it first stood.
struct IdentifierCollector::Seen {
  std::unordered_map<std::string, std::size_t> line_of_text;
};

// The list must outlive the collector, whose destructor still writes to it.
IdentifierCollector::IdentifierCollector(IdentifierList& list) : list_(list) {}

std::string more_warnings_text(std::size_t count, std::size_t first_line, std::size_t last_line) {
  const std::string k = std::to_string(count);
  const std::string a = std::to_string(first_line), b = std::to_string(last_line);
  return k + " more identifier warnings not shown (lines " + a + " to " + b + ") / " + k +
         " weitere Kennungswarnungen nicht gezeigt (Zeilen " + a + " bis " + b + ").";
}

// Sums up the warnings left out in one line, which may take the list one past its limit. Whoever
// owns the list sees this line only after the collector is gone.
IdentifierCollector::~IdentifierCollector() {
  if (dropped_warnings_ == 0) return;
  list_.warnings.push_back(more_warnings_text(dropped_warnings_, first_dropped_line_, last_dropped_line_));
}

void IdentifierCollector::warn_line(std::size_t line_number, std::string text) {
  if (list_.warnings.size() < MAX_IDENTIFIER_LINE_WARNINGS) {
    list_.warnings.push_back(std::move(text));
    return;
  }
  if (dropped_warnings_++ == 0) first_dropped_line_ = line_number;
  last_dropped_line_ = line_number;
}

void IdentifierCollector::add(WamoIdentifier identifier) {
  if (!seen_) seen_ = std::make_unique<Seen>();
  // A repeat leaves the stored line number alone, so a third occurrence also points to the first.
  // Texts are compared exactly, case included, and the kind plays no part.
  auto [it, added] = seen_->line_of_text.try_emplace(identifier.text, identifier.line_number);
  if (!added) {
    const std::string n = std::to_string(identifier.line_number), m = std::to_string(it->second);
    warn_line(identifier.line_number, "Identifier line " + n + " repeats line " + m + ", asked once / Kennungszeile " +
                                          n + " wiederholt Zeile " + m + ", einmal gefragt: " +
                                          quote_input_text(identifier.text) + ".");
    return;
  }
  list_.identifiers.push_back(std::move(identifier));
}

IdentifierList read_identifier_lines(std::string_view text) {
  IdentifierList list;
  // A UTF-8 byte order mark would otherwise stick to the first token and spoil it.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  {
    IdentifierCollector collector(list);
    const std::vector<std::string_view> lines = split_input_lines(text);
    for (std::size_t index = 0; index < lines.size(); ++index) {
      const std::string_view line = lines[index];
      const std::size_t number = index + 1;
      if (skipped_line(line)) continue;
      // Must precede the split into tokens, which would tear an obs80 line apart at its blanks.
      // Other kinds found here are ignored, as the tokens find them again, with blanks around them
      // allowed.
      if (classify_identifier(line) == IDENTIFIER_OBS80) {
        collector.add({std::string(line), std::string(IDENTIFIER_OBS80), number, {}, {}, {}});
        continue;
      }
      const std::vector<Token> tokens = tokens_of(line);
      std::string unknown;
      std::size_t unknown_count = 0;
      bool trksub_alone = false;
      for (std::size_t t = 0; t < tokens.size(); ++t) {
        const Token& token = tokens[t];
        // An ID's own shape wins over the trkSub reading, even when a station code follows.
        if (std::string_view kind = single_token_kind(token.text); !kind.empty()) {
          collector.add({std::string(token.text), std::string(kind), number, {}, {}, {}});
          continue;
        }
        if (is_trksub(token.text) && token.blank_before_next && t + 1 < tokens.size() &&
            is_station_code(tokens[t + 1].text)) {
          // Joined by one blank whatever stood between them, so the same pair typed with two
          // blanks or a tab is recognised as a repeat.
          std::string pair = std::string(token.text) + " " + std::string(tokens[t + 1].text);
          collector.add({std::move(pair), std::string(IDENTIFIER_TRKSUB), number, {}, {}, {}});
          // The station code is used up with its trkSub and must not be judged as a token of its
          // own.
          ++t;
          continue;
        }
        trksub_alone = trksub_alone || is_trksub(token.text);
        // A line of junk may hold a hundred thousand tokens: a few are named.
        if (++unknown_count > MAX_PARTS_NAMED) continue;
        if (!unknown.empty()) unknown += ", ";
        unknown += quote_input_text(token.text);
      }
      if (unknown_count == 0) continue;
      // With seven unknown tokens five are quoted and " and 2 more" follows.
      if (unknown_count > MAX_PARTS_NAMED) unknown += " and " + std::to_string(unknown_count - MAX_PARTS_NAMED) + " more";
      // One warning covers all unknown tokens of the line; the identifiers found beside them stay
      // in the list. The obs80 note goes first, because the pieces of a broken observation line
      // often pass as a trkSub.
      const std::string_view note = looks_like_obs80(line) ? OBS80_NOTE : trksub_alone ? TRKSUB_NOTE : NO_KIND_NOTE;
      // Single pieces would say little about a line of the wrong width, so its beginning is quoted
      // instead.
      if (note == OBS80_NOTE) unknown = quote_input_text(line);
      collector.warn_line(number, line_prefix(number) + unknown + " (" + std::string(note) + ").");
    }
  }
  return list;
}

}  // namespace vemora

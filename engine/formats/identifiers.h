// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vemora {

// The kinds of identifier WAMO answers, as a row's identifier_kind names them.
inline constexpr std::string_view IDENTIFIER_OBS80 = "obs80";
inline constexpr std::string_view IDENTIFIER_OBSID = "obsid";
inline constexpr std::string_view IDENTIFIER_TRKSUB = "trksub";
inline constexpr std::string_view IDENTIFIER_SUBMISSION_ID = "submission_id";
inline constexpr std::string_view IDENTIFIER_SUBMISSION_BLOCK_ID = "submission_block_id";

inline constexpr std::size_t OBSID_LENGTH = 25;
inline constexpr std::size_t TRKSUB_MAX_LENGTH = 8;

// One thing to ask WAMO about, with what the input said around it.
struct WamoIdentifier {
  std::string text;  // exactly what is sent
  std::string kind;  // one of the IDENTIFIER_ kinds
  std::size_t line_number = 0;  // line of the input text that named it, from 1; 0 when it came from no text
  // obs80 lines the user holds for what the identifier names (an ADES
  // record's converted line, an acknowledgement's submitted line): shown
  // when WAMO has no record for it.
  std::vector<std::string> fallback_lines;
  // The acknowledgement message it was read from, when it was.
  std::string ack_submission_id;
  std::string ack_line;
};

// Single tokens. An obsID is 25 ASCII letters and digits with at least one
// of each; a submission ID is YYYY-MM-DDTHH:MM:SS.mmm, "_" and eight letters
// or digits; a block ID is a submission ID, "_" and two digits.
bool is_obsid(std::string_view token);
bool is_submission_id(std::string_view token);
bool is_submission_block_id(std::string_view token);
// 1 to 8 ASCII letters or digits.
bool is_trksub(std::string_view token);
// An MPC station code: a digit or capital letter followed by two digits.
bool is_station_code(std::string_view token);

// The kind of one identifier as it would be sent: an 80-column obs80 line,
// "<trkSub> <station>" with one blank, or one of the single tokens above.
// Empty for anything else.
std::string_view classify_identifier(std::string_view text);

// What a text of identifiers asks for.
struct IdentifierList {
  std::vector<WamoIdentifier> identifiers;  // in input order, each text once
  std::vector<std::string> warnings;
};

// Every per-line warning of one reading up to this many; the rest are
// counted in one last warning.
inline constexpr std::size_t MAX_IDENTIFIER_LINE_WARNINGS = 1000;

// Reads a text of identifiers, one or more per line. A line that is an
// 80-column obs80 line is one identifier. Any other line is split at blanks,
// tabs, commas and semicolons; a token followed, after blanks only, by a
// station code is a trkSub with its station ("5T0D452 703"). Blank lines,
// lines whose first non-blank character is '#' and the header lines of an
// obs80 submission ("COD 703", "OBS ...", "ACK ...") are skipped. What fits no kind
// is named in one warning per line and not sent; a repeated identifier is
// asked once, with a warning. Never fails; any bytes are read.
IdentifierList read_identifier_lines(std::string_view text);

// Adds identifiers to a list, each text once; a repeat gives a warning naming
// both lines. Used by every reader of identifier input.
class IdentifierCollector {
 public:
  explicit IdentifierCollector(IdentifierList& list);
  ~IdentifierCollector();
  IdentifierCollector(const IdentifierCollector&) = delete;
  IdentifierCollector& operator=(const IdentifierCollector&) = delete;

  void add(WamoIdentifier identifier);
  // A per-line warning; past the limit only counted.
  void warn_line(std::size_t line_number, std::string text);

 private:
  struct Seen;
  IdentifierList& list_;
  std::unique_ptr<Seen> seen_;
  std::size_t dropped_warnings_ = 0;
  std::size_t first_dropped_line_ = 0;
  std::size_t last_dropped_line_ = 0;
};

// The warning that counts the per-line warnings past the limit.
std::string more_warnings_text(std::size_t count, std::size_t first_line, std::size_t last_line);

// A text as it may stand inside a warning: printable ASCII kept, other bytes
// as \xNN, cut to 60 characters with the full length named.
std::string quote_input_text(std::string_view text);

// Lines of a text split at LF, CR LF and lone CR, without their breaks; no
// empty line after a final break. Views into the text.
std::vector<std::string_view> split_input_lines(std::string_view text);

}  // namespace vemora

// SPDX-License-Identifier: BSD-3-Clause
#include "engine/formats/ack_message.h"

#include <optional>
#include <utility>

#include "base/ascii_text.h"
#include "engine/formats/identifiers.h"
#include "engine/formats/mail_text.h"

namespace vemora {
namespace {

// Turns acknowledgement mails into Acknowledgement records by finding fixed marker lines and
// taking the text that follows them. read_acknowledgements cuts pasted text into lines or walks
// the decoded messages of a mail, and gives each message its own AckScanner, so that no record
// runs across two messages. The scanner gathers the parts in the open record current_ and moves it
// to the AckReading when a marker repeats or the lines end. The scanners of one reading share that
// AckReading and one Dropped, so the warning limit holds for the whole input.
constexpr std::string_view ARROW = " -> ";

constexpr std::string_view trim(std::string_view text) { return ascii::trim_space(text); }
constexpr std::string_view trim_right(std::string_view text) { return ascii::trim_space_right(text); }

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string number(std::size_t n) { return std::to_string(n); }

// Reads the lines of one message (or of pasted text) into acknowledgements.
class AckScanner {
 public:
  // Warnings past the limit, counted over all messages of one reading.
  struct Dropped {
    std::size_t count = 0, first_line = 0, last_line = 0;
  };
  AckScanner(AckReading& reading, std::string subject, Dropped& dropped)
      : reading_(reading), subject_(std::move(subject)), dropped_(dropped) {}

  // Answers whether the lines held any marker.
  bool scan(const std::vector<MailLine>& lines) {
    bool any = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string_view line = trim(lines[i].text);
      if (ends_with(line, ACK_LINE_MARKER)) {
        any = true;
        // A repeated marker starts a new record only if its field is already filled. ACK line,
        // submission ID, ACK line give two records; had the first ACK marker found no text, the
        // second would fill the same record.
        Acknowledgement& ack = current(lines[i].source_line, !current_ || !current_->ack_line.empty());
        if (const MailLine* next = next_text_line(lines, i)) ack.ack_line = std::string(trim(next->text));
      } else if (ends_with(line, ACK_SUBMISSION_ID_MARKER)) {
        any = true;
        Acknowledgement& ack = current(lines[i].source_line, !current_ || !current_->submission_id.empty());
        if (const MailLine* next = next_text_line(lines, i)) read_submission_id(ack, *next);
      } else if (ends_with(line, ACK_ID_BLOCK_MARKER)) {
        any = true;
        Acknowledgement& ack = current(lines[i].source_line, !current_ || current_->has_id_block);
        ack.has_id_block = true;
        // The block ends at the first line not taken, and ++i then lands on it, so a marker
        // directly after the block is still seen. With the marker at 4 and entries at 5 and 6, the
        // call returns 7 and i becomes 6.
        i = read_id_block(ack, lines, i + 1) - 1;
      }
    }
    // The last record is still open here. current_ stays engaged after the move, so a scanner is
    // good for one scan.
    if (current_) reading_.acknowledgements.push_back(std::move(*current_));
    return any;
  }

 private:
  // The acknowledgement a marker belongs to: the open one, or a new one when
  // the open one already holds what the marker brings.
  Acknowledgement& current(std::size_t line_number, bool start_new) {
    if (current_ && start_new) {
      reading_.acknowledgements.push_back(std::move(*current_));
      current_.reset();
    }
    if (!current_) {
      current_.emplace();
      current_->line_number = line_number;
      current_->subject = subject_;
    }
    // The reference points into current_ and holds only until the next call.
    return *current_;
  }

  // The line after a marker, past blank lines.
  static const MailLine* next_text_line(const std::vector<MailLine>& lines, std::size_t marker) {
    // Tries two lines at most, which bridges a single blank one; beyond that the field stays
    // empty, without a warning.
    for (std::size_t j = marker + 1; j < lines.size() && j <= marker + 2; ++j) {
      if (!trim(lines[j].text).empty()) return &lines[j];
    }
    return nullptr;
  }

  void read_submission_id(Acknowledgement& ack, const MailLine& line) {
    const std::string_view id = trim(line.text);
    if (is_submission_id(id)) {
      ack.submission_id = std::string(id);
      return;
    }
    const std::string n = number(line.source_line);
    warn(line.source_line, "Acknowledgement line " + n + ": " + quote_input_text(id) +
                               " is no submission ID / Bestätigungszeile " + n + ": keine Submission-ID.");
  }

  // Reads "<line> -> <obsID>" lines from `begin`; answers where the block ends.
  std::size_t read_id_block(Acknowledgement& ack, const std::vector<MailLine>& lines, std::size_t begin) {
    std::size_t i = begin;
    while (i < lines.size() && trim(lines[i].text).empty()) ++i;
    for (; i < lines.size(); ++i) {
      // Leading blanks are kept because obs80 columns are fixed. Trimming the right end also turns
      // a final " -> " without an ID into " ->", which no longer matches ARROW and so ends the
      // block, while a malformed ID only costs its own line.
      const std::string_view line = trim_right(lines[i].text);
      const std::size_t arrow = line.rfind(ARROW);
      if (line.empty() || arrow == std::string_view::npos) break;
      const std::string_view obs80 = line.substr(0, arrow);
      const std::string_view obsid = trim(line.substr(arrow + ARROW.size()));
      if (!is_obsid(obsid) || trim(obs80).empty()) {
        const std::string n = number(lines[i].source_line);
        warn(lines[i].source_line, "Acknowledgement line " + n + " not read / Bestätigungszeile " + n +
                                       " nicht gelesen: " + quote_input_text(line) +
                                       " (expected '<obs80 line> -> <obsID>' / erwartet '<obs80-Zeile> -> <obsID>').");
        continue;
      }
      ack.observations.push_back({std::string(obs80), std::string(obsid), lines[i].source_line});
    }
    return i;
  }

  void warn(std::size_t line_number, std::string text) {
    if (reading_.warnings.size() < MAX_IDENTIFIER_LINE_WARNINGS) {
      reading_.warnings.push_back(std::move(text));
      return;
    }
    // Past the limit only the count and the line range are kept, from which read_acknowledgements
    // makes one closing warning.
    if (dropped_.count++ == 0) dropped_.first_line = line_number;
    dropped_.last_line = line_number;
  }

  AckReading& reading_;
  std::string subject_;
  Dropped& dropped_;
  std::optional<Acknowledgement> current_;
};

std::vector<MailLine> pasted_lines(std::string_view text) {
  std::vector<MailLine> lines;
  const std::vector<std::string_view> views = split_input_lines(text);
  lines.reserve(views.size());
  for (std::size_t i = 0; i < views.size(); ++i) lines.push_back({std::string(views[i]), i + 1});
  return lines;
}

}  // namespace

bool contains_acknowledgement_marker(std::string_view text) {
  for (std::string_view marker : {ACK_LINE_MARKER, ACK_SUBMISSION_ID_MARKER, ACK_ID_BLOCK_MARKER}) {
    // Matches anywhere in the undecoded text, whereas scan wants the marker at the end of a line.
    if (text.find(marker) != std::string_view::npos) return true;
  }
  return false;
}

AckReading read_acknowledgements(std::string_view text) {
  AckReading reading;
  AckScanner::Dropped dropped;
  if (!looks_like_mail(text)) {
    AckScanner(reading, {}, dropped).scan(pasted_lines(text));
  } else {
    for_each_mail_message(text, [&](const MailMessage& message) {
      ++reading.messages;
      if (!AckScanner(reading, message.subject, dropped).scan(message.lines)) ++reading.messages_without_ack;
    });
  }
  if (dropped.count > 0) reading.warnings.push_back(more_warnings_text(dropped.count, dropped.first_line, dropped.last_line));
  return reading;
}

}  // namespace vemora

// SPDX-License-Identifier: BSD-3-Clause
#include "engine/formats/identifier_input.h"

#include <string>
#include <utility>

#include "engine/formats/ack_message.h"
#include "engine/formats/mail_text.h"

namespace vemora {
namespace {

// Names the acknowledgement for the English half of a warning. The subject appears only here;
// named_de gives the line number alone.
std::string named(const Acknowledgement& ack) {
  std::string text = "Acknowledgement at line " + std::to_string(ack.line_number);
  if (!ack.subject.empty()) text += " (\"" + ack.subject + "\")";
  return text;
}

std::string named_de(const Acknowledgement& ack) { return "Bestätigung in Zeile " + std::to_string(ack.line_number); }

// Queues what one acknowledgement gives to ask: one identifier for each observation, or else a
// single one made from its submission ID. Repeated texts are sorted out by the collector, so an
// obsID found in two acknowledgements is asked once.
void add_acknowledgement(IdentifierCollector& collector, const Acknowledgement& ack) {
  for (const AckObservation& observation : ack.observations) {
    WamoIdentifier identifier;
    identifier.text = observation.obsid;
    identifier.kind = std::string(IDENTIFIER_OBSID);
    identifier.line_number = observation.line_number;
    identifier.fallback_lines.push_back(observation.obs80_line);
    identifier.ack_submission_id = ack.submission_id;
    identifier.ack_line = ack.ack_line;
    collector.add(std::move(identifier));
  }
  // With observations queued the submission ID is only carried along on them and is not asked for
  // itself.
  if (!ack.observations.empty()) return;
  if (ack.submission_id.empty()) {
    // Goes through the collector, so it counts against the same warning limit as the repeats that
    // add reports.
    collector.warn_line(ack.line_number, named(ack) +
                                             " lists neither observation IDs nor a submission ID; nothing asked / " +
                                             named_de(ack) + " nennt weder Beobachtungs-IDs noch eine Submission-ID; "
                                                             "nichts gefragt.");
    return;
  }
  collector.warn_line(ack.line_number, named(ack) + " lists no observation IDs; asking by its submission ID " +
                                           ack.submission_id + " / " + named_de(ack) +
                                           " nennt keine Beobachtungs-IDs; gefragt wird nach ihrer Submission-ID.");
  // Has no fallback line, because no observation of this acknowledgement is known.
  WamoIdentifier identifier;
  identifier.text = ack.submission_id;
  identifier.kind = std::string(IDENTIFIER_SUBMISSION_ID);
  identifier.line_number = ack.line_number;
  identifier.ack_submission_id = ack.submission_id;
  identifier.ack_line = ack.ack_line;
  collector.add(std::move(identifier));
}

}  // namespace

bool reads_as_acknowledgements(std::string_view text) {
  return looks_like_mail(text) || contains_acknowledgement_marker(text);
}

IdentifierList read_identifier_input(std::string_view text) {
  // Decided once for the whole text: lines of plain identifiers in a text with a marker are not
  // read as a list.
  if (!reads_as_acknowledgements(text)) return read_identifier_lines(text);
  IdentifierList list;
  AckReading reading = read_acknowledgements(text);
  // Must come before the collector is used: the assignment replaces the list's warnings, and those
  // placed here already count towards the collector's limit.
  list.warnings = std::move(reading.warnings);
  {
    // The block ends the collector's life before the list is returned. Its destructor adds the
    // summary of warnings left out, which therefore stands ahead of the mail note below.
    IdentifierCollector collector(list);
    for (const Acknowledgement& ack : reading.acknowledgements) add_acknowledgement(collector, ack);
  }
  if (reading.messages_without_ack > 0) {
    const std::string k = std::to_string(reading.messages_without_ack), m = std::to_string(reading.messages);
    // Added directly, past the limit, so this note appears however many line warnings there were.
    list.warnings.push_back(k + " of " + m + " mail messages hold no MPC acknowledgement; not read / " + k + " von " +
                            m + " Mail-Nachrichten enthalten keine MPC-Bestätigung; nicht gelesen.");
  }
  return list;
}

}  // namespace vemora

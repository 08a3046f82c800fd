// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vemora {

// The MPC's acknowledgement of a submission, as mailed to the observer. Its
// own lines mark what matters; the rest of the mail is not read.
inline constexpr std::string_view ACK_LINE_MARKER = "The submission with the ACK line:";
inline constexpr std::string_view ACK_SUBMISSION_ID_MARKER =
    "The following submission ID has been assigned to these observations:";
// Ends the line that opens the block of "<obs80 line> -> <obsID>" lines.
inline constexpr std::string_view ACK_ID_BLOCK_MARKER =
    "(IDs are NOT assigned to observations already submitted):";

struct AckObservation {
  std::string obs80_line;  // as the block gives it
  std::string obsid;
  std::size_t line_number = 0;  // in the input, from 1
};

struct Acknowledgement {
  std::size_t line_number = 0;  // of its first marker
  std::string subject;          // of its message, decoded; empty for pasted text
  std::string ack_line;
  std::string submission_id;
  bool has_id_block = false;
  std::vector<AckObservation> observations;
};

struct AckReading {
  std::vector<Acknowledgement> acknowledgements;
  std::vector<std::string> warnings;
  std::size_t messages = 0;              // mail messages read; 0 for pasted text
  std::size_t messages_without_ack = 0;  // of those, how many hold no marker
};

// Whether a text holds one of the three markers as written.
bool contains_acknowledgement_marker(std::string_view text);

// Acknowledgements in pasted text, a saved message or an mbox (mail is
// decoded first, see mail_text.h). Never fails: lines that do not read are
// named in warnings.
AckReading read_acknowledgements(std::string_view text);

}  // namespace vemora

// SPDX-License-Identifier: BSD-3-Clause
// Any bytes as pasted acknowledgements, a saved message or an mbox: what is
// read must be well-formed, line numbers must point into the input, and the
// decoders must take any header or body text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/formats/ack_message.h"
#include "engine/formats/identifier_input.h"
#include "engine/formats/identifiers.h"
#include "engine/formats/mail_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t lines = vemora::split_input_lines(input).size();
  const vemora::AckReading reading = vemora::read_acknowledgements(input);
  for (const auto& ack : reading.acknowledgements) {
    if (ack.line_number == 0 || ack.line_number > lines) __builtin_trap();
    if (!ack.submission_id.empty() && !vemora::is_submission_id(ack.submission_id)) __builtin_trap();
    for (const auto& observation : ack.observations) {
      if (!vemora::is_obsid(observation.obsid)) __builtin_trap();
      if (observation.line_number == 0 || observation.line_number > lines) __builtin_trap();
    }
  }
  if (reading.messages_without_ack > reading.messages) __builtin_trap();
  const vemora::IdentifierList list = vemora::read_identifier_input(input);
  for (const auto& identifier : list.identifiers) {
    if (vemora::classify_identifier(identifier.text) != identifier.kind) __builtin_trap();
  }
  (void)vemora::decode_mail_header(input);
  (void)vemora::decode_quoted_printable(input);
  (void)vemora::decode_base64(input);
  return 0;
}

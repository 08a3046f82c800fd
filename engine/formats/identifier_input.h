// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string_view>

#include "engine/formats/identifiers.h"

namespace vemora {

// The one reader of identifier input for every front end. Mail (a saved
// message or an mbox) and text holding an acknowledgement's markers are read
// as MPC acknowledgements: the obsIDs of each one's ID block are asked, each
// carrying its submission ID, ACK line and submitted line; an acknowledgement
// without that block is asked by its submission ID. Any other text is a list
// of identifiers (read_identifier_lines). Never fails.
IdentifierList read_identifier_input(std::string_view text);

// Whether read_identifier_input reads `text` as acknowledgements (mail, or a
// text holding one of their markers) rather than as lines of identifiers.
bool reads_as_acknowledgements(std::string_view text);

}  // namespace vemora

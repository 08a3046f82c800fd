// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <httplib.h>

#include <string>
#include <vector>

#include "sim/observation_record.h"
#include "sim/service_context.h"

namespace vemora::sim {

inline constexpr const char* ACK_SERVICE = "ack";

// The acknowledgement mail the MPC sends for a submission, as a saved
// message: headers with an encoded, folded subject and a quoted-printable
// body holding the ACK line, the submission ID and one "<line> -> <obsID>"
// line per observation.
std::string acknowledgement_message(const std::string& submission_id,
                                    const std::vector<const ObservationRecord*>& records);

// Quoted-printable with CR LF line ends and soft breaks before column 76.
std::string encode_quoted_printable(const std::string& text);

// GET /ack/<submission_id>.eml: the acknowledgement of a held submission; 404
// for any other.
void register_ack_service(httplib::Server& server, ServiceContext& context);

}  // namespace vemora::sim

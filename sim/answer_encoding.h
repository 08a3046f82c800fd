// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <httplib.h>

#include <string_view>

namespace vemora::sim {

// Whether an Accept-Encoding value admits gzip: a "gzip", "x-gzip" or "*"
// coding whose weight is not zero.
bool accepts_gzip(std::string_view accept_encoding);

// Compresses a text or JSON answer with gzip at the fastest level when the
// request's Accept-Encoding admits it, and sets Content-Encoding and
// Content-Length to match. Empty bodies, answers that carry an encoding
// already and answers of other types are left as they are.
void encode_answer(std::string_view accept_encoding, httplib::Response& res);

}  // namespace vemora::sim

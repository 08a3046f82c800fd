// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string_view>

namespace vemora {

// Whether packed is a zlib stream that unpacks to exactly text, told by
// following the stream's codes along text instead of unpacking it: a stored
// request is checked against the one asked for, and building the decoding
// tables of a short text cost more than the rest of its unpacking.
//
// True only when that is certain: the stream is whole and valid, its last
// block ends the text and the checksum after it is text's. False when it is
// not, and also for valid streams this check does not follow (codes with
// unused bit patterns, a preset dictionary, bytes after the checksum), which
// zlib never writes: a caller that needs the full answer then unpacks.
bool packed_text_is(std::string_view packed, std::string_view text);

}  // namespace vemora

// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>

namespace vemora::ades_detail {

// Right ascension as "hh mm ss.ss..." and declination as "+dd mm ss.s...",
// with `decimals` decimals of the seconds. With `carry`, seconds that round
// up to 60 carry into the minutes; without it they are written as 60, which
// the upload test then refuses. Text that does not read as a value comes
// back as it was; empty text as empty text. `in_range`, when given, tells
// whether the text is one obs80 readers accept: hours below 24 or degrees
// up to 90, minutes and seconds below 60.
std::string format_ra(std::string_view value, int decimals, bool carry, bool* in_range = nullptr);
std::string format_dec(std::string_view value, int decimals, bool carry, bool* in_range = nullptr);

}  // namespace vemora::ades_detail

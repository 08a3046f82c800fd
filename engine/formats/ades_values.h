// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>

namespace vemora::ades_detail {

// Right ascension as "hh mm ss.ss..." and declination as "+dd mm ss.s...",
// with `decimals` decimals of the seconds. With `carry`, seconds that round
// up to 60 carry into the minutes; without it they are written as 60, which
// the upload test then refuses. Text that does not read as a value comes
// back as it was; empty text as empty text.
std::string format_ra(std::string_view value, int decimals, bool carry);
std::string format_dec(std::string_view value, int decimals, bool carry);

}  // namespace vemora::ades_detail

// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The obs80 columns the MPC's own ADES tools fill from fields that the fixed
// query columns leave blank.

#include <string>
#include <string_view>

namespace vemora::ades_detail {

// Column 72, the star catalogue code of an ADES astCat name; blank for a
// name without one.
char catalogue_code(std::string_view ast_cat);
// Column 15, note 2, of an ADES mode; "C" for a mode without its own code.
char note2_for_mode(std::string_view mode);
// Columns 73 to 77 of an ADES reference (MPS 1229401 -> ~44BV, MPEC
// 2014-R71 -> ER071, a text of up to five characters as it stands); empty
// when the reference has no packed form.
std::string packed_reference(std::string_view ref);

// Decimals of the day (precTime, millionths of a day), of the seconds of
// right ascension (precRA, seconds of time) and of the arcseconds of
// declination (precDec): enough to show the precision, within what obs80
// holds; the most obs80 holds when the precision is absent or unreadable.
int day_decimals(std::string_view prec_time);
int ra_decimals(std::string_view prec_ra);
int dec_decimals(std::string_view prec_dec);
// The decimals a magnitude is written with: one or two, as many as given.
int magnitude_decimals(std::string_view mag);

}  // namespace vemora::ades_detail

// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <iosfwd>
#include <string>

namespace vemora::cli {

// Converts the ADES file at `path` ("-": standard input) and writes its obs80
// lines, in the columns the MPC's ADES tools write, to out in input order,
// and the conversion's notes to err. The exit
// status: 0 when a record converted, EXIT_NO_OBS80 when none did, and the
// loading failure's status when the input cannot be read.
int _convert_ades_command(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace vemora::cli

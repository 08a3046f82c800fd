// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>

#include "cli/cli_options.h"
#include "engine/run/workflow.h"

namespace vemora::cli {

// What the program asks WAMO: with --ids the identifiers (or acknowledgement
// messages) of that file, or of standard input for "-"; otherwise the lines
// of the source option, as _load_input_lines gives them. Throws what the
// loaders throw.
WamoRunRequest _load_run_request(const CliArguments& args);

// The bytes of an identifier file ("-": standard input). Unlike an input
// file it need not be UTF-8: lines that are not are named in warnings.
// Throws InputFileError.
std::string read_identifier_bytes(const std::string& path);

}  // namespace vemora::cli

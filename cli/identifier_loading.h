// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>

#include "cli/cli_options.h"
#include "cli/input_loading.h"
#include "engine/formats/identifiers.h"

namespace vemora::cli {

// The input of a run: with --ids no lines and, in `identifiers`, what that
// file (standard input for "-") names, identifiers or acknowledgement
// messages; otherwise what load_input gives. Throws what the loaders throw.
LoadedInput load_input_or_identifiers(const CliArguments& args, IdentifierList& identifiers);

// The bytes of an identifier file ("-": standard input), at most
// MAX_INPUT_BYTES. Unlike an input file it need not be UTF-8: lines that are
// not are named in warnings. Throws InputFileError.
std::string read_identifier_bytes(const std::string& path);

}  // namespace vemora::cli

// SPDX-License-Identifier: BSD-3-Clause
#include <pybind11/stl.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "cli/cli_options.h"
#include "cli/input_loading.h"
#include "engine/formats/ades.h"
#include "python/bindings.h"
#include "python/py_errors.h"
#include "python/python_root.h"
#include "sources/mpc_loader.h"

namespace vemora::python {
namespace {

using Loaded = std::tuple<std::vector<std::string>, std::string, std::string>;

// Through the command line's own loading, so the fallbacks (an MPEC named
// by --number, NEOCP candidates) and the failure texts are the same.
Loaded load(cli::CliArguments args, const std::string& value) {
  choose_program_root();
  // Both arguments are plain C++ values by now, so no Python object is touched while the GIL is
  // released.
  py::gil_scoped_release released;
  try {
    // The command line refuses an empty value before loading anything.
    if (value.find_first_not_of(" \t\r\n\f\v") == std::string::npos) {
      // Thrown inside the try block on purpose, so that it goes through the same classification as
      // a failure of the loader.
      throw std::invalid_argument(std::string(OBJECT_IDENTIFIER_REQUIRED));
    }
    cli::LoadedInput input = cli::load_input(args);
    return {std::move(input.lines), std::move(input.origin_kind), std::move(input.origin_source)};
  } catch (...) {
    rethrow_as_load_failure();
  }
}

// Splits at each LF and keeps what follows the last one, even if empty: "a\nb\n" gives "a", "b"
// and "", and an empty text gives one empty line. A CR stays part of its line.
std::vector<std::string> split_lf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The test is <= so that a text ending in LF makes one more pass, with start == size(), which
  // adds the final empty line.
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

void bind_loaders(py::module_& module) {
  module.def(
      "load_object",
      [](const std::string& value) {
        // Only the field that selects the loader is set; the value is passed a second time for the
        // check on blank input.
        cli::CliArguments args;
        args.number = value;
        return load(args, value);
      },
      "Lines, origin kind and origin of an object, as vemora_cli --number loads them.", py::arg("value"));
  module.def(
      "load_mpec",
      [](const std::string& value) {
        cli::CliArguments args;
        args.mpec = value;
        return load(args, value);
      },
      "Lines, origin kind and origin of a circular, as vemora_cli --mpec loads them.", py::arg("value"));
  module.def(
      "convert_ades",
      [](const std::string& text) {
        // The GIL is back once the lambda returns, before pybind11 turns the pair into Python
        // objects. Errors from the conversion do not pass through rethrow_as_load_failure.
        py::gil_scoped_release released;
        // The lines --convert-ades writes: the MPC's own tools' columns.
        AdesConversion conversion = convert_ades_text_to_obs80(text, AdesLineStyle::MPC_TOOLS);
        std::vector<std::string> lines;
        // Without this test a conversion that yields no records could return one empty line, since
        // split_lf("") is not empty.
        if (conversion.converted > 0) lines = split_lf(conversion.text);
        return std::make_pair(std::move(lines), std::move(conversion.notes));
      },
      "The obs80 lines of the ADES records in text and the conversion's notes.", py::arg("text"));
}

}  // namespace vemora::python

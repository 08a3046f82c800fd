// SPDX-License-Identifier: BSD-3-Clause
#include "cli/ades_command.h"

#include <ostream>

#include "cli/exit_codes.h"
#include "cli/input_loading.h"
#include "engine/formats/ades.h"

namespace vemora::cli {

int _convert_ades_command(const std::string& path, std::ostream& out, std::ostream& err) {
  std::string text;
  try {
    text = read_input_or_standard_input(path);
  } catch (...) {
    const LoadFailure failure = classify_load_failure();
    err << failure.message << '\n';
    return failure.exit_code;
  }

  AdesConversion conversion = convert_ades_text_to_obs80(text);
  std::string().swap(text);
  if (conversion.converted == 0) {
    // Records that all failed come with the converter's own note; a text
    // without any record has none.
    if (conversion.notes.empty()) {
      err << "No ADES records found in " << (path == "-" ? std::string("standard input") : path) << ".\n";
    } else {
      err << conversion.notes.front() << '\n';
    }
    return EXIT_NO_OBS80;
  }
  conversion.text += '\n';
  out << conversion.text;
  out.flush();
  for (const std::string& note : conversion.notes) err << note << '\n';
  return EXIT_OK;
}

}  // namespace vemora::cli

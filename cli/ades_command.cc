// SPDX-License-Identifier: BSD-3-Clause
#include "cli/ades_command.h"

#include <optional>
#include <ostream>

#include "cli/exit_codes.h"
#include "cli/input_loading.h"
#include "cli/mapped_input.h"
#include "engine/formats/ades.h"

namespace vemora::cli {

int _convert_ades_command(const std::string& path, std::ostream& out, std::ostream& err) {
  std::string piped;
  std::optional<MappedInput> file;
  try {
    if (path == STANDARD_STREAM) {
      piped = read_standard_input();
    } else {
      file.emplace(path);
    }
  } catch (...) {
    const LoadFailure failure = classify_load_failure();
    err << failure.message << '\n';
    return failure.exit_code;
  }

  // Used on its own, the conversion gives the lines the MPC's ADES tools
  // would give, not the fixed columns a run queries WAMO with.
  AdesConversion conversion = convert_ades_text_to_obs80(file ? file->text() : piped, AdesLineStyle::MPC_TOOLS);
  file.reset();
  std::string().swap(piped);
  if (conversion.converted == 0) {
    // Records that all failed come with the converter's own note; a text
    // without any record has none.
    if (conversion.notes.empty()) {
      err << "No ADES records found in " << input_display_name(path) << ".\n";
    } else {
      err << conversion.notes.front() << '\n';
    }
    return EXIT_NO_OBS80;
  }
  out << conversion.text << '\n';
  out.flush();
  for (const std::string& note : conversion.notes) err << note << '\n';
  return EXIT_OK;
}

}  // namespace vemora::cli

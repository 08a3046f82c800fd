// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/formats/identifiers.h"
#include "inspector/core/input/ades_line_identifiers.h"
#include "inspector/core/run/result_lines.h"
#include "inspector/core/run/run_job.h"

namespace vemora::inspector {

// What a run asks WAMO about the input: the lines it sends as they are, the
// identifiers, and the input lines each identifier was named on.
struct RunRequest {
  // The lines the engine is handed; none means the run's engine lines unchanged.
  std::optional<std::vector<std::string>> lines;
  IdentifierList identifiers;
  IdentifierLines lines_of_identifier;
  bool acknowledgements = false;  // the input was read as MPC acknowledgements
};

// The one judgement of what the input asks, on the run's lines:
// - a text that reads as acknowledgements (a pasted or saved mail) asks the
//   obsIDs of its ID blocks and nothing else, as the command line's --ids;
// - a text that may hold ADES goes to the engine as it is, which asks its
//   records by their own identifiers;
// - otherwise a line that names obsIDs, trkSubs with their station or
//   submission IDs is asked by them (its other parts are named in warnings),
//   and every other line is sent as before; only when some line names such an
//   identifier are the identifier warnings of the other lines given too.
// A line that the ADES memory knows is asked by its records' identifiers.
RunRequest read_run_request(const RunLines& lines, const AdesLineIdentifiers* ades = nullptr);

// Whether the text names anything a run can ask by identifier; the window
// asks this only when no line would be uploaded.
bool names_identifiers(std::string_view text);

}  // namespace vemora::inspector

// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/text/message_texts.h"

namespace vemora::inspector {
namespace {

// The texts of the report windows and files.
constexpr MessageText TEXTS[] = {
    {"no_terminal", "No terminal program found: {program}", "Kein Terminalprogramm gefunden: {program}"},
    {"not_written", "Report not written: {error}", "Bericht nicht geschrieben: {error}"},
};

}  // namespace

MessageTable reports_messages() { return {"reports", TEXTS}; }

}  // namespace vemora::inspector

// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/reports/ades_report.h"

#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {

std::string ades_report_title(std::string_view lang) { return ui_text(lang, "reports", "ades_report_title"); }

// Takes its title from ades_report_title, so a change to that text entry changes the heading of
// this message too.
MessageText no_ades_report_message(std::string_view lang) {
  return {ades_report_title(lang), ui_text(lang, "reports", "no_ades_report")};
}

}  // namespace vemora::inspector

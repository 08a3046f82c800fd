// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/reports/ades_report.h"

namespace vemora::inspector {

std::string ades_report_title(std::string_view lang) {
  return lang == "de" ? "ADES-Konvertierungsbericht" : "ADES conversion report";
}

MessageText no_ades_report_message(std::string_view lang) {
  if (lang == "de")
    return {ades_report_title(lang),
            "Noch kein ADES-Konvertierungsbericht vorhanden.\n\nDer Bericht wird erzeugt, wenn eine ADES-Datei beim "
            "Laden nach obs80 umgewandelt wurde."};
  return {ades_report_title(lang),
          "No ADES conversion report exists yet.\n\nThe report is created when an ADES file is converted to obs80 "
          "while loading."};
}

}  // namespace vemora::inspector

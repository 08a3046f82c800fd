// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/reports/report_dialogs.h"

namespace vemora::inspector {

SaveDialogTexts discovery_audit_txt_dialog(std::string_view lang) {
  return {lang == "de" ? "Discovery-Audit TXT" : "Discovery audit TXT", ".txt", {{"Text", "*.txt"}, {"All files", "*.*"}}};
}

SaveDialogTexts discovery_audit_csv_dialog(std::string_view lang) {
  return {lang == "de" ? "Discovery-Audit CSV" : "Discovery audit CSV", ".csv", {{"CSV", "*.csv"}, {"All files", "*.*"}}};
}

SaveDialogTexts review_report_dialog(std::string_view lang) {
  return {lang == "de" ? "Pr\xc3\xbc" "fbericht speichern" : "Save review report", ".txt",
          {{"Text", "*.txt"}, {"All files", "*.*"}}};
}

std::string discovery_audit_window_title(std::string_view lang) {
  return lang == "de" ? "Discovery-Audit" : "Discovery audit";
}

std::string color_legend_window_title(std::string_view lang) {
  return lang == "de" ? "Oppositions-Farblegende" : "Opposition color legend";
}

std::string reports_folder_title(std::string_view lang) {
  return lang == "de" ? "Reports-Ordner \xc3\xb6" "ffnen" : "Open reports folder";
}

}  // namespace vemora::inspector

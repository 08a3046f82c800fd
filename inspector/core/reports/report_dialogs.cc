// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/reports/report_dialogs.h"

#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {
namespace {

// Supplies the window titles and save dialog settings of the reports, looked up in the "reports"
// group of the UI texts. Each save dialog bundles a title, a default suffix and its file type
// filters.
std::string text(std::string_view lang, const char* key) { return ui_text(lang, "reports", key); }

}  // namespace

SaveDialogTexts discovery_audit_txt_dialog(std::string_view lang) {
  // The first filter matches the default suffix, and the catch-all follows. Only the catch-all's
  // name is translated; "Text" is the same in every language.
  return {text(lang, "audit_txt_dialog"), ".txt", {{"Text", "*.txt"}, {text(lang, "all_files"), "*.*"}}};
}

SaveDialogTexts discovery_audit_csv_dialog(std::string_view lang) {
  return {text(lang, "audit_csv_dialog"), ".csv", {{"CSV", "*.csv"}, {text(lang, "all_files"), "*.*"}}};
}

SaveDialogTexts review_report_dialog(std::string_view lang) {
  return {text(lang, "review_report_dialog"), ".txt", {{"Text", "*.txt"}, {text(lang, "all_files"), "*.*"}}};
}

std::string discovery_audit_window_title(std::string_view lang) { return text(lang, "audit_window_title"); }

std::string color_legend_window_title(std::string_view lang) { return text(lang, "legend_window_title"); }

std::string reports_folder_title(std::string_view lang) { return text(lang, "reports_folder_title"); }

}  // namespace vemora::inspector

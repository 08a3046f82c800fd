// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vemora::inspector {

// What a save dialog of the report windows asks with.
struct SaveDialogTexts {
  std::string title;
  std::string default_suffix;
  std::vector<std::pair<std::string, std::string>> file_types;  // name, pattern
};

SaveDialogTexts discovery_audit_txt_dialog(std::string_view lang);
SaveDialogTexts discovery_audit_csv_dialog(std::string_view lang);
SaveDialogTexts review_report_dialog(std::string_view lang);

std::string discovery_audit_window_title(std::string_view lang);
std::string color_legend_window_title(std::string_view lang);
std::string reports_folder_title(std::string_view lang);

}  // namespace vemora::inspector

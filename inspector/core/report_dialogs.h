#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vemora::inspector {

// What a save dialog of the report windows asks with.
struct SaveDialogSpec {
  std::string title;
  std::string default_suffix;
  std::vector<std::pair<std::string, std::string>> file_types;  // name, pattern
};

SaveDialogSpec discovery_audit_txt_dialog(std::string_view lang);
SaveDialogSpec discovery_audit_csv_dialog(std::string_view lang);
SaveDialogSpec review_report_dialog(std::string_view lang);

std::string discovery_audit_window_title(std::string_view lang);
std::string color_legend_window_title(std::string_view lang);
std::string reports_folder_title(std::string_view lang);

}  // namespace vemora::inspector

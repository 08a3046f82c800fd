// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>

namespace vemora::audit {

struct RuntimePaths {
  std::filesystem::path root;      // the program root folder (VEMORA_ROOT overrides it)
  std::filesystem::path cli_path;  // vemora_cli beside this executable
};

RuntimePaths runtime_paths();

inline constexpr const char* CLI_PROGRAM_NAME = "vemora_cli";
inline constexpr const char* DIFFERENCE_REPORT_NAME = "wamo_backward_station_differences.html";
// Joined to the folder of the HTML report being written, not to the program root.
inline constexpr const char* SIMPLE_REPORT_NAME = "wamo_station_disagreements_simple.csv";
inline constexpr const char* AUDIT_WORK_DIR_NAME = "vemora_backward_audit_work";

std::filesystem::path difference_report_path(const std::filesystem::path& root);
std::filesystem::path audit_work_dir(const std::filesystem::path& root);

}  // namespace vemora::audit

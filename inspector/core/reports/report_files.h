// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vemora::inspector {

// The "reports" folder of the program root, created when missing. Throws
// std::filesystem::filesystem_error when it cannot be made (a file in its way).
std::filesystem::path reports_folder();

// Writes beside the target and renames into place, so an open report never
// shows half a file. Returns the error text, empty on success.
std::string write_report_file(const std::filesystem::path& path, std::string_view bytes);

// The file as UTF-8 text without a leading byte-order mark; on a read error
// the path itself, so the window has something to show.
std::string read_report_file(const std::filesystem::path& path);

}  // namespace vemora::inspector

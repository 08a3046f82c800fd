// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/reports/report_files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/program_root.h"

namespace vemora::inspector {

namespace fs = std::filesystem;

// Locates the reports folder and moves report bytes to and from disk. Writing goes through a
// temporary file and reports failure as text, while reading falls back to the path as its result.
fs::path reports_folder() {
  fs::path folder = program_root() / "reports";
  fs::create_directories(folder);
  return folder;
}

std::string write_report_file(const fs::path& path, std::string_view bytes) {
  fs::path tmp = path;
  // Appended to the full name, so "a.txt" becomes "a.txt.tmp" in the same folder and the rename
  // stays within one file system.
  tmp += ".tmp";
  std::error_code ec;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return path.string() + ": " + std::strerror(errno);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Closing flushes the buffer, so a full disk may show only now. The target is still untouched
    // at this point.
    if (!out) {
      fs::remove(tmp, ec);
      return path.string() + ": write failed";
    }
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    // A separate code, so that removing the temporary file does not overwrite the rename error
    // returned below.
    std::error_code ignored;
    fs::remove(tmp, ignored);
    return path.string() + ": " + ec.message();
  }
  return {};
}

std::string read_report_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return path.string();
  if (!in) return path.string();
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return path.string();
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return text;
}

}  // namespace vemora::inspector

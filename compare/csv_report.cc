// SPDX-License-Identifier: BSD-3-Clause
#include "compare/csv_report.h"

#include <stdexcept>

#include "base/atomic_file.h"
#include "engine/run/writers.h"

namespace vemora::compare {

// Builds the comparison table as CSV text in memory and writes it to the file in one atomic step.
// The first row alone sets the columns: later rows are looked up by those names, so a missing
// field leaves an empty cell and a field the first row lacks is not written.
std::string csv_report_text(const std::vector<ComparisonRow>& rows) {
  // The UTF-8 byte-order mark, by which spreadsheet programs recognise the encoding.
  std::string out = "\xEF\xBB\xBF";
  std::vector<std::string> columns;
  if (!rows.empty()) {
    for (const auto& [name, value] : rows.front()) columns.push_back(name);
  }
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out += ',';
    out += _csv_field(columns[i]);
  }
  out += "\r\n";
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) out += ',';
      const auto it = row.find(columns[i]);
      if (it != row.end()) out += _csv_field(it->second);
    }
    out += "\r\n";
  }
  return out;
}

std::filesystem::path csv_report_path(const std::filesystem::path& html_report_path) {
  std::filesystem::path path = html_report_path;
  return path.replace_extension(".csv");
}

void write_csv(const std::filesystem::path& path, const std::vector<ComparisonRow>& rows) {
  try {
    write_file_atomically(path, csv_report_text(rows));
  } catch (const std::filesystem::filesystem_error& e) {
    throw std::runtime_error("cannot write " + path.string() + ": " + e.code().message());
  }
}

}  // namespace vemora::compare

// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// The key tables of the README and the vemora_cli manual page, read back so
// that a test can hold them to the keys a writer really writes.
namespace vemora::testing {

using KeyTypes = std::vector<std::pair<std::string, std::string>>;

inline std::string source_file(const std::string& relative) {
  std::ifstream in(std::string(VEMORA_TEST_DATA_DIR) + "/../../" + relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The (key, type) pairs of the README table below the comment that starts
// with `marker`; empty when the marker is missing.
inline KeyTypes readme_key_table(const std::string& marker) {
  const std::string readme = source_file("README.md");
  const std::size_t table = readme.find(marker);
  KeyTypes listed;
  if (table == std::string::npos) return listed;
  std::size_t at_line = readme.find('\n', table) + 1;
  while (at_line < readme.size()) {
    const std::size_t end = readme.find('\n', at_line);
    const std::string line = readme.substr(at_line, end - at_line);
    at_line = end + 1;
    if (line.rfind("| `", 0) != 0) {
      if (line.rfind("|", 0) == 0) continue;  // the header and its rule
      break;
    }
    const std::size_t name_end = line.find('`', 3);
    const std::size_t type_start = line.find("| ", name_end) + 2;
    const std::size_t type_end = line.find(" |", type_start);
    listed.emplace_back(line.substr(3, name_end - 3), line.substr(type_start, type_end - type_start));
  }
  return listed;
}

// The (key, type) pairs of the ".TP/.B key/type: text" entries of one
// section of the manual page, `heading` being its ".SH ..." line with its
// line break.
inline KeyTypes manual_key_entries(const std::string& heading) {
  const std::string page = source_file("packaging/man/vemora_cli.1.in");
  KeyTypes listed;
  const std::size_t section = page.find(heading);
  if (section == std::string::npos) return listed;
  const std::size_t section_end = page.find("\n.SH ", section + 1);
  for (std::size_t at = page.find(".TP\n.B ", section); at < section_end; at = page.find(".TP\n.B ", at + 1)) {
    const std::size_t name_start = at + 7;
    const std::size_t name_end = page.find('\n', name_start);
    const std::size_t type_end = page.find(": ", name_end);
    listed.emplace_back(page.substr(name_start, name_end - name_start),
                        page.substr(name_end + 1, type_end - name_end - 1));
  }
  return listed;
}

}  // namespace vemora::testing

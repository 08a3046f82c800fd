// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vemora::inspector::testing {

// Empty when `text` equals the golden file `name` under tests/data/inspector/reports,
// else a message naming the first line that differs. Set VEMORA_WRITE_GOLDEN=1
// to rewrite the file after a deliberate change, then read it before committing.
inline std::string golden_mismatch(const std::string& name, const std::string& text) {
  const std::filesystem::path path =
      std::filesystem::path(VEMORA_TEST_DATA_DIR) / "inspector" / "reports" / name;
  if (std::getenv("VEMORA_WRITE_GOLDEN") != nullptr) std::ofstream(path, std::ios::binary) << text;
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string golden = buffer.str();
  if (text == golden) return {};
  std::istringstream got(text);
  std::istringstream want(golden);
  std::string got_line;
  std::string want_line;
  for (int number = 1;; ++number) {
    const bool more_got = static_cast<bool>(std::getline(got, got_line));
    const bool more_want = static_cast<bool>(std::getline(want, want_line));
    if (!more_got && !more_want) break;
    if (got_line != want_line || more_got != more_want)
      return path.string() + " line " + std::to_string(number) + "\n got:  " + got_line + "\n want: " + want_line;
  }
  return path.string() + ": the texts differ in their line ends";
}

}  // namespace vemora::inspector::testing

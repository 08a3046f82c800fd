// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "tests/base/temp_dir.h"

namespace vemora::compare::testing {

// Gives the compare tests the path of a built program below VEMORA_BIN_DIR and the contents of a
// file as one string.
inline std::string bin(const std::string& name) { return std::string(VEMORA_BIN_DIR) + "/" + name; }

// Binary mode keeps line ends as they are. A file that cannot be opened gives an empty string,
// just like an empty file.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using vemora::testing_support::TempDir;

}  // namespace vemora::compare::testing

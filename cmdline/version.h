// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>

namespace vemora::cmdline {

// The line --version prints: "vemora_cli 0.1.0 (commit 1a2b3c4d5e6f)", the
// commit left out when the build did not know it (a source archive).
std::string version_text(std::string_view program);
std::string version_text(std::string_view program, std::string_view version, std::string_view commit);

// The version and commit this build was made from (the commit may be empty).
std::string_view build_version();
std::string_view build_commit();

}  // namespace vemora::cmdline

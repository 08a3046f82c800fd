// SPDX-License-Identifier: BSD-3-Clause
#include "cmdline/early_answer.h"

#include <string>

#include <CLI/CLI.hpp>

#include "cmdline/parse_stop.h"
#include "cmdline/version.h"

namespace vemora::cmdline {

std::optional<int> answer_help_or_version(int argc, const char* const* argv, const EarlyHelp& help,
                                          std::ostream& out) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--version") {
      out << version_text(help.program) << '\n';
      return 0;
    }
    if (argument == "-h" || argument == "--help") {
      // The same layout as the other programs' help, so that the manual page
      // and the shell completion read it alike.
      CLI::App app{std::string(help.description), std::string(help.program)};
      add_version_flag(app);
      if (!help.footer.empty()) app.footer(std::string(help.footer));
      out << app.help();
      return 0;
    }
  }
  return std::nullopt;
}

}  // namespace vemora::cmdline

// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <ostream>

#include "cli/cli_options.h"

namespace vemora::cli {

// Where the program's texts go. Standard output keeps the outputs that were
// sent there ("-", --json-summary); the rest is sorted around them:
// - the report (the lines naming the written files and the summary) goes to
//   standard output, to standard error when an output file was sent to
//   standard output, and nowhere with --quiet;
// - notes asked for by an option (query normalization, the station's loser
//   distance, the station summary) go to standard output, to standard error with --quiet or when
//   an output file was sent to standard output.
// Warnings and errors always go to standard error.
class OutputStreams {
 public:
  OutputStreams(const CliArguments& args, std::ostream& out, std::ostream& err);

  std::ostream& data() { return out_; }
  // Null with --quiet.
  std::ostream* report() { return report_; }
  std::ostream& notes() { return *notes_; }
  std::ostream& err() { return err_; }

 private:
  std::ostream& out_;
  std::ostream& err_;
  std::ostream* report_;
  std::ostream* notes_;
};

}  // namespace vemora::cli

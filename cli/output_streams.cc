// SPDX-License-Identifier: BSD-3-Clause
#include "cli/output_streams.h"

#include <string>

#include "cli/output_checks.h"

namespace vemora::cli {
namespace {

// Settles once, at construction, where the report and the notes go. Only a file output sent to
// standard output moves them to standard error; --json-summary alone leaves them in place, which
// is why it is skipped here.
bool file_output_on_standard_output(const CliArguments& args) {
  for (const std::string& user : standard_output_users(args)) {
    if (user != "--json-summary") return true;
  }
  return false;
}

}  // namespace

OutputStreams::OutputStreams(const CliArguments& args, std::ostream& out, std::ostream& err)
    : out_(out), err_(err) {
  const bool taken = file_output_on_standard_output(args);
  report_ = args.quiet ? nullptr : (taken ? &err : &out);
  notes_ = (args.quiet || taken) ? &err : &out;
}

}  // namespace vemora::cli

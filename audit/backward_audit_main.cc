// SPDX-License-Identifier: BSD-3-Clause
#include <csignal>
#include <string>
#include <vector>

#include "audit/backward_audit_cli.h"
#include "audit/window/audit_window.h"

int main(int argc, char** argv) {
  // A closed pipe on the progress output must not end a long audit.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return vemora::audit::backward_audit_main(arguments, vemora::audit::real_audit_hooks(),
                                            vemora::audit::audit_window());
}

// SPDX-License-Identifier: BSD-3-Clause
#include <cstdio>

#include "audit/backward_audit_cli.h"

namespace vemora::audit {

// Refuses a window run with a hint on standard error and the usage exit code, ignoring both
// arguments.
int window_not_built(const AuditArguments&, const AuditHooks&) {
  std::fputs("vemora_backward_audit_gui: the window is not built yet; use --headless\n", stderr);
  return EXIT_AUDIT_USAGE;
}

}  // namespace vemora::audit

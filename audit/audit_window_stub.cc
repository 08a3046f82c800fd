#include <cstdio>

#include "audit/audit_window.h"

namespace vemora::audit {

// This build has no window yet; the Qt window replaces this file.
int run_audit_window(const AuditArguments&) {
  std::fputs("vemora_backward_audit_gui: the window is not built yet; use --headless\n", stderr);
  return EXIT_AUDIT_USAGE;
}

}  // namespace vemora::audit

#pragma once

#include "audit/backward_audit_cli.h"

namespace vemora::audit {

// The audit window; returns the exit status once it is closed.
int run_audit_window(const AuditArguments& arguments);

}  // namespace vemora::audit

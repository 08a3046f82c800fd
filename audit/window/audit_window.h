// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <functional>

#include "audit/backward_audit_cli.h"

namespace vemora::audit {

class BackwardAuditApp;

// The window this build has: the Qt window, or the hand-over to the window
// program when the build found no Qt.
WindowFn audit_window();

// The Qt window for these arguments; `prepare` gets the window before it
// shows (the screenshot program hooks its pictures in there).
int run_audit_window(const AuditArguments& arguments, const AuditHooks& hooks,
                     const std::function<void(BackwardAuditApp&)>& prepare = {});

}  // namespace vemora::audit

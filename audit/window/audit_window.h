// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include "audit/backward_audit_cli.h"

namespace vemora::audit {

// The window this build has: the Qt window, or window_not_built when the
// build found no Qt.
WindowFn audit_window();

}  // namespace vemora::audit

// SPDX-License-Identifier: BSD-3-Clause
#include "audit/window/audit_window.h"
#include "audit/window_handoff.h"

namespace vemora::audit {

// Without Qt in this program, the window program beside it shows the window.
WindowFn audit_window() { return window_handoff(); }

}  // namespace vemora::audit

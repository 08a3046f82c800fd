// SPDX-License-Identifier: BSD-3-Clause
#include "audit/window/audit_window.h"

namespace vemora::audit {

WindowFn audit_window() { return window_not_built; }

}  // namespace vemora::audit

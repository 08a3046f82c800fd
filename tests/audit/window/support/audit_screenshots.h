// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QString>

namespace vemora::audit {

class BackwardAuditApp;

// Pictures for the screenshot script: "audit_running.png" once the second
// number is being checked, then "audit_paused.png" with Pause pressed (the
// audit resumes half a second later), "audit_finished.png" (the whole screen,
// so the closing message box is in it) a moment after the audit has ended;
// then every window is closed.
void take_audit_screenshots(BackwardAuditApp& window, const QString& folder);

}  // namespace vemora::audit

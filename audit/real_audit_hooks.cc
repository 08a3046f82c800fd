// SPDX-License-Identifier: BSD-3-Clause
#include "audit/backward_audit.h"
#include "sources/mpc_discovery.h"

// Kept apart from the runner so that tests which bring their own hooks do not
// link the comparison tool's child-process machinery.
namespace vemora::audit {

AuditHooks real_audit_hooks() { return {compare::run_one, object_exists, load_station_names}; }

AuditResult run_backward_audit(const AuditSettings& settings, const ProgressFn& progress, const PauseFlag* pause) {
  return run_backward_audit(settings, progress, pause, real_audit_hooks());
}

}  // namespace vemora::audit

// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/run/run_heartbeat.h"

namespace vemora::inspector {

// Decides when a waiting run shows a sign of life: last shown at 7.0 seconds, due from 10.0.
bool run_heartbeat_due(bool result_pending, bool worker_alive, double now_seconds, double last_shown_seconds) {
  return result_pending && worker_alive && now_seconds - last_shown_seconds >= HEARTBEAT_SECONDS;
}

}  // namespace vemora::inspector

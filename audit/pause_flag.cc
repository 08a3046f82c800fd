// SPDX-License-Identifier: BSD-3-Clause
#include "audit/pause_flag.h"

#include <chrono>

#include "base/time.h"

namespace vemora::audit {

void wait_if_paused(const PauseFlag* pause) {
  if (pause == nullptr) return;
  // Polling through the sleep seam keeps the wait visible to tests and lets
  // the window clear the flag without any handshake.
  while (pause->is_set() && !pause->stop_requested()) sleep_for(std::chrono::milliseconds(250));
  throw_if_stopped(pause);
}

void throw_if_stopped(const PauseFlag* pause) {
  if (pause != nullptr && pause->stop_requested()) throw AuditStopped();
}

}  // namespace vemora::audit

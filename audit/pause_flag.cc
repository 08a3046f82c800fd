#include "audit/pause_flag.h"

#include <chrono>

#include "base/time.h"

namespace vemora::audit {

void wait_if_paused(const PauseFlag* pause) {
  // Polling through the sleep seam keeps the wait visible to tests and lets
  // the window clear the flag without any handshake.
  while (pause != nullptr && pause->is_set()) sleep_for(std::chrono::milliseconds(250));
}

}  // namespace vemora::audit

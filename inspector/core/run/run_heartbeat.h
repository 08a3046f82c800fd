// SPDX-License-Identifier: BSD-3-Clause
#pragma once

namespace vemora::inspector {

// Seconds between two "WAMO is still working" lines of a long run.
inline constexpr double HEARTBEAT_SECONDS = 3.0;

// Whether the output shows a heartbeat now. Only while the run's result is
// still to come: the worker outlives the result it handed over by a moment,
// and a heartbeat then would put "still working" over the finished output.
bool run_heartbeat_due(bool result_pending, bool worker_alive, double now_seconds, double last_shown_seconds);

}  // namespace vemora::inspector

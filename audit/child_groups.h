// SPDX-License-Identifier: BSD-3-Clause
#pragma once

namespace vemora::audit {

// Kills (SIGKILL) the process group of every child of this process that leads
// its own group and was started as `program` (its first argument), which is
// how the comparison starts the command-line program. Returns how many groups
// it ended. Allocates nothing and takes no lock, so it is safe while another
// thread is stopped at an arbitrary point; the children are left to be
// reaped by whoever waits for them.
int end_child_process_groups(const char* program);

}  // namespace vemora::audit

// SPDX-License-Identifier: BSD-3-Clause
#pragma once

namespace vemora::python {

// The engine keeps one piece of memory between runs: each object's and
// station's recent elongation, which lines within the hour copy. A program
// starts with it empty at every run; a Python process lives on, so a run
// would copy values from lines of earlier runs. A run that starts while no
// other is under way starts from an empty memory, as vemora_cli does; runs at
// the same time share it (the engine guards it), as the inspector's do.
class RunMemoryScope {
 public:
  RunMemoryScope();
  ~RunMemoryScope();
  RunMemoryScope(const RunMemoryScope&) = delete;
  RunMemoryScope& operator=(const RunMemoryScope&) = delete;
};

}  // namespace vemora::python

// SPDX-License-Identifier: BSD-3-Clause
#pragma once

namespace vemora::python {

// The engine keeps its cache and report logs in the program root, which for
// a program is the folder beside its executable. The executable here is the
// Python interpreter, and nothing may be written beside /usr/bin/python3 (a
// root user could): so the root is VEMORA_ROOT when set, else the user's
// data folder ($XDG_DATA_HOME/vemora), as for an installed program. Read
// anew at every call, so a change of os.environ applies to the next run.
void choose_program_root();

}  // namespace vemora::python

// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Shared by the inspector's two test programs: the widget-free core tests
// (also run under the sanitizers) and the window tests.
namespace vemora::inspector::testing {

// Points HOME, the XDG folders, the program root and the working folder into
// a fresh temporary folder, so nothing a test writes can reach the user's
// files or the source tree. Call before the application object exists.
bool enter_sandbox();

// Usage: <program> [ClassName] [QtTest options]. Runs every registered class,
// or only the one named.
int run_registered_tests(int argc, char** argv);

}  // namespace vemora::inspector::testing

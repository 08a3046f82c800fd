// SPDX-License-Identifier: BSD-3-Clause
#include <QApplication>

#include "tests/inspector/test_runner.h"

// Enters the sandbox before QApplication reads the environment, then returns the registered tests'
// result.
int main(int argc, char** argv) {
  if (!vemora::inspector::testing::enter_sandbox()) return 2;
  QApplication app(argc, argv);
  return vemora::inspector::testing::run_registered_tests(argc, argv);
}
